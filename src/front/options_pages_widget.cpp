// The Units, Formats, Limits, Graph, Reports and Time pages of the options window.
#include "app/options_model.h"
#include "front/options_window.h"
#include "platform/cp1252.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelk {

namespace {

QLabel* text_label(const QString& text, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (bold) {
        // font() gives read-only access, so a copy is changed and set back.
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// As the label's buddy, the widget gets the focus from the & letter in the text: Alt+T in "File
// Name &Text" goes to the edit.
QLabel* buddy_label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// A group box of radio buttons with the given ids, in a column.
QButtonGroup* radio_group(QGroupBox* box, const std::vector<std::pair<QString, int>>& buttons) {
    // The ids are given explicitly because the pages use them as values, both in check() and in
    // the idClicked handlers; left to itself, Qt would hand out negative ones. The box owns the
    // group and its buttons.
    auto* group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (const auto& [caption, id] : buttons) {
        auto* b = new QRadioButton(caption, box);
        group->addButton(b, id);
        layout->addWidget(b);
    }
    return group;
}

// Shows a stored value on a radio group without a click taking place, so the idClicked handlers,
// which store, do not run.
void check(QButtonGroup* group, int id) {
    const QSignalBlocker block(group);
    if (QAbstractButton* b = group->button(id)) {
        b->setChecked(true);
    } else {
        // No button for the stored value: none shows chosen.
        group->setExclusive(false);
        // An exclusive group does not let its checked button be unchecked, so exclusiveness is
        // lifted for this loop.
        for (QAbstractButton* other : group->buttons())
            other->setChecked(false);
        // Restored so that the next click again leaves one button chosen.
        group->setExclusive(true);
    }
}

QByteArray text_of(const QLineEdit* edit) {
    return to_cp1252(edit->text());
}

// The lowest byte is red, the next green, the third blue: 255 is pure red, 65280 pure green and
// 16711680 pure blue. Higher bits are ignored.
QColor colour_of(qint64 value) {
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// The inverse of colour_of: red 10, green 20 and blue 30 give 10 + 5120 + 1966080 = 1971210.
// Transparency is not kept.
qint64 value_of(const QColor& colour) {
    return colour.red() + 256 * colour.green() + 65536 * colour.blue();
}

// Upper and lower limits carry three decimals.
class LimitDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The standard delegate picks the editor by the type of the cell's value, and a double gets a
    // QDoubleSpinBox. With its usual two decimals an entry such as 0.125 would be rounded. Editors
    // of another kind pass through unchanged.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(editor)) {
            // The decimals are set before the range, because setRange rounds its bounds to the
            // decimals in force at that moment.
            spin->setDecimals(3);
            spin->setRange(-99999999.999, 99999999.999);
        }
        return editor;
    }
};

} // namespace

// --- Units -----------------------------------------------------------------------------------

UnitsPage::UnitsPage(QWidget* parent) : OptionsPageBase(parent) {
    quantity = new QComboBox(this);
    quantity->setObjectName("quanity");
    grid = new QTableWidget(0, 3, this);
    grid->setObjectName("units");
    grid->setHorizontalHeaderLabels({"Select", "Unit Name", "Unit Symbol"});
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    // The name column takes the spare width; the other two keep the fixed widths below.
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->setColumnWidth(0, 60);
    grid->setColumnWidth(2, 100);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buddy_label("Select Quanity you wish to change.", quantity, this));
    layout->addWidget(quantity);
    layout->addWidget(
        buddy_label("Tick the required Units for the Quanity you have Selected", grid, this));
    layout->addWidget(grid, 1);
    layout->addWidget(text_label(
        "This will setup the prefered units for the Program.  These will also be the units used "
        "by the KW and ZN loggers. The Multi Channel Loggers store their own Units but these can "
        "be overwritten to the program default setings if required.",
        this));

    // The quantity is identified by its name as shown, converted back to cp1252, not by its
    // position in the list. It is made current before the grid is filled for it.
    connect(quantity, &QComboBox::activated, this, [this] {
        move_quanity(to_cp1252(quantity->currentText()));
        fill_grid();
    });
    // itemChanged fires for changes made by code too, which is why fill_grid blocks the grid's
    // signals.
    connect(grid, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { clicked(item->row(), item->column()); });
}

// Reads the quantities afresh and starts at the first one, so an earlier choice on this page is
// not kept.
void UnitsPage::shown() {
    const QSignalBlocker block(quantity);
    quantity->clear();
    for (const QByteArray& name : quantity_names())
        quantity->addItem(from_cp1252(name));
    // An empty list gets index -1, no choice, and the move below is left out.
    quantity->setCurrentIndex(quantity->count() > 0 ? 0 : -1);
    // setCurrentIndex does not emit activated, so the move that a user's choice would make is made
    // here.
    if (quantity->count() > 0) move_quanity(to_cp1252(quantity->itemText(0)));
    fill_grid();
}

// Rebuilds the rows from units_of. setItem deletes the item it replaces, so pointers to earlier
// items are no longer valid after this call.
void UnitsPage::fill_grid() {
    const QSignalBlocker block(grid);
    const std::vector<UnitRow> rows = units_of(to_cp1252(quantity->currentText()));
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        auto* select = new QTableWidgetItem;
        select->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        select->setCheckState(rows[r].selected ? Qt::Checked : Qt::Unchecked);
        // The record number travels with the tick cell; clicked() reads it from column 0 to know
        // which unit the row stands for.
        select->setData(Qt::UserRole, rows[r].recno);
        grid->setItem(r, 0, select);
        auto* name = new QTableWidgetItem(from_cp1252(rows[r].unitname));
        // Enabled without the editable flag: the text looks normal but cannot be changed in place.
        name->setFlags(Qt::ItemIsEnabled);
        grid->setItem(r, 1, name);
        auto* unit = new QTableWidgetItem(from_cp1252(rows[r].unit));
        unit->setFlags(Qt::ItemIsEnabled);
        grid->setItem(r, 2, unit);
    }
}

// Handles a changed tick. The record number is read from the row before fill_grid replaces its
// items.
void UnitsPage::clicked(int row, int column) {
    if (column != 0) return;
    const qint64 recno = grid->item(row, 0)->data(Qt::UserRole).toLongLong();
    // A click on the selected unit keeps it selected.
    select_unit(to_cp1252(quantity->currentText()), recno);
    // The ticks are drawn again from the stored rows. This clears the mark of the unit chosen
    // before, and brings the mark back when the user has unticked the selected one.
    fill_grid();
}

// --- Formats ---------------------------------------------------------------------------------

FormatsPage::FormatsPage(QWidget* parent) : OptionsPageBase(parent) {
    auto* date_box = new QGroupBox("Select the required Date displayes format", this);
    // The ids are the stored values themselves: shown() passes the option straight to check(), and
    // a click hands the id to set_dateformat.
    dateformat = radio_group(date_box, {{"dd/mm/yyyy", 1}, {"mm/dd/yyyy", 2}});
    auto* time_box = new QGroupBox("Select the required Time displayes format", this);
    timeformat = radio_group(time_box, {{"12 Hour", 1}, {"24 Hour", 2}});

    auto* name_box = new QGroupBox("Default Dataset File Name", this);
    nametxt = new QLineEdit(name_box);
    nametxt->setObjectName("nametxt");
    nametxt->setMaxLength(20);
    // captions and fields run in parallel, and their order is also that of `flags` in shown() and
    // of the indexes 0 to 4 in name_changed(). A change of order has to be made in all of these
    // places.
    const char* captions[] = {"Logger Type", "Serial Number", "Number of Trips", "Start date",
                              "User Area"};
    const char* fields[] = {"nametype", "namesn", "nametrip", "namedate", "nameid"};
    auto* name_layout = new QGridLayout(name_box);
    name_layout->addWidget(
        text_label(
            "Select the required Default File Name format. This is the filename that will be used "
            "if "
            "you do an automatic download. It will also be the default filename given during a "
            "manual download. An example of the Default Filename appears at the bottom of the page",
            name_box),
        0, 0, 1, 3);
    name_layout->addWidget(buddy_label("File Name &Text", nametxt, name_box), 1, 0);
    name_layout->addWidget(nametxt, 1, 1, 1, 2);
    for (int i = 0; i < 5; ++i) {
        name_parts[i] = new QCheckBox(captions[i], name_box);
        name_parts[i]->setObjectName(fields[i]);
        // Three boxes to a row from row 2: index 2 lands in row 2, column 2, and index 3 in row 3,
        // column 0. Row 4 is then free for the example.
        name_layout->addWidget(name_parts[i], 2 + i / 3, i % 3);
        connect(name_parts[i], &QCheckBox::toggled, this, &FormatsPage::name_changed);
    }
    example = new QLabel(name_box);
    example->setObjectName("example");
    example->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = example->font();
    f.setBold(true);
    example->setFont(f);
    name_layout->addWidget(new QLabel("Example:", name_box), 4, 0);
    name_layout->addWidget(example, 4, 1, 1, 2);

    current = new QLabel(this);
    current->setObjectName("current_format");

    auto* groups = new QHBoxLayout;
    groups->addWidget(date_box);
    groups->addWidget(time_box);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(name_box);
    layout->addWidget(current);
    layout->addStretch(1);

    // The format is set first, so that the line fetched next is already written in it.
    connect(dateformat, &QButtonGroup::idClicked, this, [this](int id) {
        set_dateformat(id);
        current->setText(from_cp1252(current_date_time_line()));
    });
    connect(timeformat, &QButtonGroup::idClicked, this, [this](int id) {
        set_timeformat(id);
        current->setText(from_cp1252(current_date_time_line()));
    });
    connect(nametxt, &QLineEdit::textEdited, this, &FormatsPage::name_changed);
}

void FormatsPage::shown() {
    check(dateformat, option_value("dateformat").toInt());
    check(timeformat, option_value("timeformat").toInt());
    const NameParts parts = stored_name_parts();
    {
        // The braces end this blocker right after the text is set.
        const QSignalBlocker b(nametxt);
        nametxt->setText(from_cp1252(parts.text));
    }
    const bool flags[] = {parts.type, parts.sn, parts.trip, parts.date, parts.id};
    for (int i = 0; i < 5; ++i) {
        // Without the blocker a box that changes would run name_changed while the later boxes
        // still hold their old state, and a mixed name would be stored.
        const QSignalBlocker b(name_parts[i]);
        name_parts[i]->setChecked(flags[i]);
    }
    // The example comes from the same procedure as after a change (it stores what it shows).
    name_changed();
    current->setText(from_cp1252(current_date_time_line()));
}

// Gathers the text and the five ticks anew at each change, so it does not matter which of them
// changed. The widgets must already hold the right values, which is why shown() calls it after
// loading them.
void FormatsPage::name_changed() {
    NameParts parts;
    parts.text = text_of(nametxt);
    parts.type = name_parts[0]->isChecked();
    parts.sn = name_parts[1]->isChecked();
    parts.trip = name_parts[2]->isChecked();
    parts.date = name_parts[3]->isChecked();
    parts.id = name_parts[4]->isChecked();
    example->setText(from_cp1252(defaultfilename(parts)));
}

// --- Limits ----------------------------------------------------------------------------------

LimitsPage::LimitsPage(QWidget* parent) : OptionsPageBase(parent) {
    grid = new QTableWidget(0, 5, this);
    grid->setObjectName("limits");
    grid->setHorizontalHeaderLabels(
        {"Quanity", "Current Units", "Limits", "Upper Limit", "Lower Limit"});
    grid->verticalHeader()->hide();
    // The view does not take ownership of a delegate, so the grid is made its parent and deletes
    // it.
    grid->setItemDelegate(new LimitDelegate(grid));
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->setColumnWidth(2, 50);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buddy_label("Default Limits", grid, this));
    layout->addWidget(grid, 1);
    // Fires for ticks and for edited numbers alike; edited() tells them apart by the column.
    connect(grid, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { edited(item->row(), item->column()); });
}

void LimitsPage::shown() {
    // Held for the whole fill: otherwise changes made to the grid here could reach edited() and be
    // stored as if the user had typed them, even before a row is complete.
    const QSignalBlocker block(grid);
    const std::vector<LimitRow> rows = limit_rows();
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const LimitRow& row = rows[r];
        auto* name = new QTableWidgetItem(from_cp1252(row.name));
        name->setFlags(Qt::ItemIsEnabled);
        // edited() finds the record by this number, so it has to sit on column 0 whichever cell is
        // changed.
        name->setData(Qt::UserRole, row.recno);
        grid->setItem(r, 0, name);
        auto* units = new QTableWidgetItem(from_cp1252(row.curunits));
        units->setFlags(Qt::ItemIsEnabled);
        grid->setItem(r, 1, units);
        auto* elimit = new QTableWidgetItem;
        // The cell can be ticked but not typed into.
        elimit->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        elimit->setCheckState(row.elimit ? Qt::Checked : Qt::Unchecked);
        grid->setItem(r, 2, elimit);
        for (int c : {3, 4}) {
            auto* value = new QTableWidgetItem;
            // The value goes in as a double, not as text, so that LimitDelegate gets a number
            // editor to adjust. These items keep the default flags and are therefore editable.
            value->setData(Qt::EditRole, c == 3 ? row.ulimit : row.llimit);
            grid->setItem(r, c, value);
        }
    }
}

// Writes the one field that belongs to the changed column: 2 the tick, 3 the upper and 4 the lower
// limit. A change in columns 0 and 1 stores nothing.
void LimitsPage::edited(int row, int column) {
    const qint64 recno = grid->item(row, 0)->data(Qt::UserRole).toLongLong();
    QTableWidgetItem* item = grid->item(row, column);
    if (column == 2)
        set_limit(recno, "elimit", item->checkState() == Qt::Checked);
    else if (column == 3 || column == 4)
        set_limit(recno, column == 3 ? "ulimit" : "llimit", item->data(Qt::EditRole).toDouble());
}

// --- Graph -----------------------------------------------------------------------------------

GraphPage::GraphPage(QWidget* parent) : OptionsPageBase(parent) {
    // The colour dialog sits behind a replaceable function. Whatever takes its place must return
    // an invalid colour for a cancelled choice, since swatch_clicked tests for that.
    choose_colour = [this](const QColor& start) {
        return QColorDialog::getColor(start, this, "Channel Colour");
    };
    auto* swatch_box = new QGroupBox(this);
    auto* swatch_layout = new QGridLayout(swatch_box);
    // Sixteen buttons in a 4 by 4 grid, numbered along the rows: channel 7 has i = 6 and sits in
    // row 1, column 2. The index starts at 0, while the field names and handlers count channels
    // from 1.
    for (int i = 0; i < 16; ++i) {
        swatches[i] = new QPushButton(QStringLiteral("Channel %1").arg(i + 1), swatch_box);
        swatches[i]->setObjectName(QString::fromLatin1(graph_colour_field(i + 1)));
        // The same size as the pixmap made in paint(), so the icon is not scaled down.
        swatches[i]->setIconSize(QSize(28, 14));
        swatch_layout->addWidget(swatches[i], i / 4, i % 4);
        connect(swatches[i], &QPushButton::clicked, this, [this, i] { swatch_clicked(i + 1); });
    }
    auto* speed_box = new QGroupBox("Drawing", this);
    // The ids stand for a yes/no option: 1 is stored as true and 0 as false, and shown() turns
    // them back the same way. The background group below works alike.
    graphhispd =
        radio_group(speed_box, {{"Quick Graph Draw", 1}, {"High Precision Graph Draw", 0}});
    auto* line_box = new QGroupBox("Printed Line", this);
    graphline = radio_group(line_box, {{"Print Thin Graph Line", 0},
                                       {"Print Medium Graph Line", 1},
                                       {"Print Thick Graph Line", 2}});
    auto* back_box = new QGroupBox("Background", this);
    graphcolbg = radio_group(back_box, {{"White Background", 1}, {"Black Background", 0}});

    auto* groups = new QHBoxLayout;
    groups->addWidget(speed_box);
    groups->addWidget(line_box);
    groups->addWidget(back_box);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_label(
        "Select the default colours you require for each Channel of the graph traces ", this));
    layout->addWidget(swatch_box);
    layout->addLayout(groups);
    layout->addStretch(1);

    connect(graphhispd, &QButtonGroup::idClicked, this,
            [](int id) { set_option("graphhispd", id == 1); });
    // Here the id is a button number and not the stored value. graphline_value converts it on the
    // way in and graphline_button on the way back in shown(), so the two have to agree.
    connect(graphline, &QButtonGroup::idClicked, this,
            [](int id) { set_option("graphline", graphline_value(id)); });
    connect(graphcolbg, &QButtonGroup::idClicked, this,
            [](int id) { set_option("graphcolbg", id == 1); });
}

void GraphPage::shown() {
    for (int c = 1; c <= 16; ++c)
        paint(c);
    check(graphcolbg, option_value("graphcolbg").toBool() ? 1 : 0);
    check(graphhispd, option_value("graphhispd").toBool() ? 1 : 0);
    check(graphline, graphline_button(option_value("graphline").toLongLong()));
}

// Draws the channel's button from the stored option, so a new colour must be stored before this is
// called.
void GraphPage::paint(int channel) {
    const QColor colour = colour_of(option_value(graph_colour_field(channel)).toLongLong());
    QPixmap swatch(28, 14);
    swatch.fill(colour);
    QPainter p(&swatch);
    p.setPen(Qt::black);
    // An outline drawn with a one-pixel pen covers one pixel more than the given size, so 27 by 13
    // runs exactly along the edge of the 28 by 14 pixmap. It keeps a pale colour visible on the
    // button.
    p.drawRect(0, 0, 27, 13);
    // Painting has to be finished before the pixmap is handed to the icon.
    p.end();
    swatches[channel - 1]->setIcon(QIcon(swatch));
}

// Opens the choice on the colour stored now, and changes nothing until a valid one comes back.
void GraphPage::swatch_clicked(int channel) {
    const QByteArray field = graph_colour_field(channel);
    const QColor chosen = choose_colour(colour_of(option_value(field).toLongLong()));
    // A cancelled choice keeps the colour as it was.
    if (!chosen.isValid()) return;
    set_option(field.constData(), value_of(chosen));
    paint(channel);
}

// --- Reports ---------------------------------------------------------------------------------

ReportsPage::ReportsPage(QWidget* parent) : OptionsPageBase(parent) {
    auto* form = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        lines[i] = new QLineEdit(this);
        // Gives reporttxt1 to reporttxt3. The lambda below captures this QByteArray by value,
        // because the variable is gone when the text is edited later.
        const QByteArray field = "reporttxt" + QByteArray::number(i + 1);
        lines[i]->setObjectName(QString::fromLatin1(field));
        lines[i]->setMaxLength(60);
        // The & stands before the number, so Alt+1 to Alt+3 go to the three lines.
        form->addWidget(
            buddy_label(QStringLiteral("Report Heading Line &%1").arg(i + 1), lines[i], this), i,
            0);
        form->addWidget(lines[i], i, 1);
        connect(lines[i], &QLineEdit::textEdited, this,
                [field](const QString& text) { set_option(field.constData(), to_cp1252(text)); });
    }
    auto* line3_box = new QGroupBox("Report Heading Line 3", this);
    // Ids 0 and 1 stand for false and true of useid4l3; the paper group does the same for a4, with
    // A4 as 1.
    useid4l3 = radio_group(line3_box, {{"Use text above as Report Heading Line 3", 0},
                                       {"Use Logger ID as Report Heading Line 3", 1}});
    auto* paper_box = new QGroupBox("Paper", this);
    a4 = radio_group(paper_box, {{"A4 Report Format", 1}, {"Letter Report Format", 0}});
    auto* groups = new QHBoxLayout;
    groups->addWidget(line3_box);
    groups->addWidget(paper_box);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(text_label(
        "These Report Heading Lines will appear at the top of all Printed reports. Lines that are "
        "left blank will not be printed. This area could be used for an organisation and/or "
        "project name.",
        this));
    layout->addLayout(groups);
    layout->addStretch(1);

    connect(useid4l3, &QButtonGroup::idClicked, this,
            [](int id) { set_option("useid4l3", id == 1); });
    connect(a4, &QButtonGroup::idClicked, this, [](int id) { set_option("a4", id == 1); });
}

// Loads the stored values without storing them again: the edits save on textEdited, which setText
// does not emit, and check() causes no click.
void ReportsPage::shown() {
    for (int i = 0; i < 3; ++i) {
        const QByteArray field = "reporttxt" + QByteArray::number(i + 1);
        const QSignalBlocker b(lines[i]);
        lines[i]->setText(from_cp1252(option_value(field.constData()).toByteArray().trimmed()));
    }
    check(useid4l3, option_value("useid4l3").toBool() ? 1 : 0);
    check(a4, option_value("a4").toBool() ? 1 : 0);
}

// --- Time ------------------------------------------------------------------------------------

TimePage::TimePage(QWidget* parent) : OptionsPageBase(parent) {
    auto* box = new QGroupBox("Display Time", this);
    // The ids 1 to 4 are the values of the option disptime, so shown() needs no conversion.
    disptime = radio_group(box, {{"Display Data in the same time system that the logger was "
                                  "started in",
                                  1},
                                 {"Display Data in Actual Local Time", 2},
                                 {"Display Data in Local Standard Time", 3},
                                 {"Display Data in UTC", 4}});
    // Shown but not changed here.
    box->setEnabled(false);
    auto* notes = new QPlainTextEdit(this);
    notes->setObjectName("time_notes");
    notes->setAccessibleName("Time notes");
    notes->setReadOnly(true);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(box, 0, Qt::AlignTop);
    layout->addWidget(notes, 1);
}

// check() works on the disabled box too, since disabling stops the user and not setChecked. A
// value outside 1 to 4 leaves no button chosen.
void TimePage::shown() {
    check(disptime, option_value("disptime").toInt());
}

} // namespace zelk
