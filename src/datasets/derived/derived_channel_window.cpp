/*
 * Shows the form for a derived channel and passes the choices on to create_derived_channel.
 * open_zelk_addchannel reads the dataset and the recipes before it builds the window, which then
 * keeps its own copies for as long as it lives. Choosing a recipe refills the name and the input
 * lists, and each list entry carries its channel position as item data. create() collects those
 * positions into a request and closes the window only when the dataset was made.
 */
#include "datasets/derived/derived_channel_window.h"

#include "app/app.h"
#include "app/publics.h"
#include "app/status_display.h"
#include "app/window_entry.h"
#include "app/window_placement_ui.h"
#include "platform/cp1252.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zelk {

namespace {

constexpr int kHelpTopic = 197;
constexpr char kTitle[] = "Add Derived Channel";

// Holds the one open window. The QPointer turns null by itself when the dialog is deleted on
// closing, so a later open does not meet a dangling pointer.
QPointer<AddChannelWindow>& the_window() {
    static QPointer<AddChannelWindow> window;
    return window;
}

QString text(const QByteArray& cp1252) {
    return from_cp1252(cp1252);
}

// The size is settled first, since the centred position depends on it.
void centre(QWidget* w) {
    w->adjustSize();
    centre_on_screen(*w);
}

} // namespace

AddChannelWindow::AddChannelWindow(DatasetSource source, std::vector<DerivedRecipe> recipes,
                                   QWidget* parent)
    : QDialog(parent), source_(std::move(source)), recipes_(std::move(recipes)) {
    setObjectName("zelk_addchannel");
    // Closing, accepting or rejecting the dialog also deletes it, so no caller may keep a plain
    // pointer to it past that point.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setProperty("help_context", kHelpTopic);
    // Reads source_ and not the parameter, which has already been moved from.
    setWindowTitle(source_.is_dds ? "Data View " + QString(kTitle) + ": " + text(source_.filename)
                                  : QString(kTitle));

    auto* layout = new QVBoxLayout(this);
    auto* recipe_label = new QLabel("Select Type of Derived Channel to Add", this);
    recipe_ = new QComboBox(this);
    recipe_->setObjectName("recipe");
    for (const DerivedRecipe& r : recipes_)
        recipe_->addItem(text(r.descript.trimmed()));
    recipe_label->setBuddy(recipe_);
    layout->addWidget(recipe_label);
    layout->addWidget(recipe_);

    auto* name_label = new QLabel("Derived Channel Name", this);
    name_ = new QLineEdit(this);
    name_->setObjectName("chname");
    name_->setMaxLength(60);
    name_label->setBuddy(name_);
    layout->addWidget(name_label);
    layout->addWidget(name_);

    layout->addWidget(new QLabel("Select Channels to be used to calculate derived channel", this));
    auto* grid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        input_labels_[size_t(i)] = new QLabel(this);
        inputs_[size_t(i)] = new QComboBox(this);
        inputs_[size_t(i)]->setObjectName("input" + QString::number(i + 1));
        inputs_[size_t(i)]->setMinimumContentsLength(30);
        input_labels_[size_t(i)]->setBuddy(inputs_[size_t(i)]);
        grid->addWidget(input_labels_[size_t(i)], i, 0);
        grid->addWidget(inputs_[size_t(i)], i, 1);
    }
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    create_ = new QPushButton("Create New Dataset with Derived Channel", this);
    create_->setObjectName("create");
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("cancel");
    buttons->addWidget(create_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    // Connected after the recipes are added: the first item added makes the combo box change its
    // index, and choose_recipe would then run before the name box and input lists exist. The
    // direct call below fills the form for the first recipe instead.
    connect(recipe_, &QComboBox::currentIndexChanged, this, &AddChannelWindow::choose_recipe);
    connect(create_, &QPushButton::clicked, this, &AddChannelWindow::create);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    choose_recipe(recipe_->currentIndex());
}

void AddChannelWindow::choose_recipe(int index) {
    // The index is -1 when nothing is selected.
    if (index < 0 || index >= int(recipes_.size())) return;
    const DerivedRecipe& r = recipes_[size_t(index)];
    // Replaces whatever was typed as the name with the recipe's own.
    name_->setText(text(r.chname.trimmed()));
    for (int i = 0; i < 3; ++i) {
        QComboBox* list = inputs_[size_t(i)];
        QLabel* label = input_labels_[size_t(i)];
        // Cleared even when the input turns out unused, so that a hidden list keeps no entries
        // from the previous recipe.
        list->clear();
        const bool used = r.uses(i);
        label->setVisible(used);
        list->setVisible(used);
        if (!used) continue;
        label->setText(text(r.pram_name[size_t(i)].trimmed()));
        // The position travels as item data because it differs from the index in the list: if only
        // channel 4 matches, the entry has index 0 and position 4. A quantity without a match
        // leaves the list empty.
        for (const InputEntry& e : input_entries(source_, r.pram_type[size_t(i)]))
            list->addItem(text(e.text), e.position);
        if (list->count() > 0) list->setCurrentIndex(0);
    }
}

void AddChannelWindow::create() {
    const int index = recipe_->currentIndex();
    if (index < 0 || index >= int(recipes_.size())) return;
    AddChannelRequest request;
    request.recipe = recipes_[size_t(index)];
    request.name = to_cp1252(name_->text());
    for (int i = 0; i < 3; ++i) {
        const QComboBox* list = inputs_[size_t(i)];
        // An empty list has index -1 and leaves the input at 0, which create_derived_channel
        // refuses for a used input because positions start at 1.
        if (request.recipe.uses(i) && list->currentIndex() >= 0)
            request.inputs[size_t(i)] = list->currentData().toInt();
    }
    AddChannelOutcome outcome;
    StatusDisplay& display = app().display();
    if (!create_derived_channel(source_, request, &outcome)) {
        display.message_box(app().publics.errormessage, kTitle, MessageIcon::Warning);
        // The window stays open after a refusal, so the choices can be changed and tried again.
        return;
    }
    // By now the dataset has been written and registered; this only reports rows whose equation
    // failed. Rows without input data are not mentioned.
    if (outcome.faulted_rows > 0)
        display.message_box(QByteArray::number(outcome.faulted_rows) +
                                " samples could not be computed and hold no data:\r" +
                                outcome.first_fault,
                            kTitle, MessageIcon::Information);
    accept();
}

AddChannelWindow* open_zelk_addchannel() {
    QPointer<AddChannelWindow>& window = the_window();
    // Comes before the dataset is read, so a second call returns the existing window with the
    // choices made in it.
    if (auto* open = bring_back_open_window(window)) return open;
    StatusDisplay& display = app().display();
    std::optional<DatasetSource> source = read_active_dataset();
    if (!source) {
        display.message_box(app().publics.errormessage, kTitle, MessageIcon::Warning);
        return nullptr;
    }
    std::vector<DerivedRecipe> recipes = derived_recipes();
    // The list is empty both when the catalogue is not open and when it holds no records, so one
    // general text serves for both.
    if (recipes.empty()) {
        display.message_box("No derived channel recipes are available", kTitle,
                            MessageIcon::Warning);
        return nullptr;
    }
    // window refers to the shared pointer, so this assignment is what lets the next call find the
    // dialog.
    window = new AddChannelWindow(std::move(*source), std::move(recipes));
    centre(window);
    // show() does not wait for the user: the function returns while the window is still open.
    window->show();
    return window;
}

} // namespace zelk
