// The boxes of one phone book entry with their preset buttons, shared by the entry editors of
// the technical and the USER mode: "Name", "Number" and, under "Additional Modem Commands if
// Required", "Before ATDT" and "After disconnect" with a "+<CR>" button each, and the presets
// "AT+ms=V32b,0<CR>" and "AT+ms=10,0<CR>". What is typed goes into the entry at once.
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace zelk {

class PhoneEntryPanel final : public QWidget {
    Q_OBJECT
  public:
    explicit PhoneEntryPanel(QWidget* parent = nullptr);

    // Shows the entry `recno` (0 or a record gone: the boxes are off). True when there is one.
    bool show_entry(qint64 recno);
    qint64 recno() const { return recno_; }

    QLineEdit* name_box() const { return name_; }
    QLineEdit* number_box() const { return number_; }
    QLineEdit* before_box() const { return before_; }
    QLineEdit* after_box() const { return after_; }
    QPushButton* preset_v32() const { return v32_; }
    QPushButton* preset_v21() const { return v21_; }
    QPushButton* before_cr() const { return before_cr_; }
    QPushButton* after_cr() const { return after_cr_; }

  private:
    qint64 recno_ = 0;
    QLineEdit* name_ = nullptr;
    QLineEdit* number_ = nullptr;
    QLineEdit* before_ = nullptr;
    QLineEdit* after_ = nullptr;
    QPushButton* v32_ = nullptr;
    QPushButton* v21_ = nullptr;
    QPushButton* before_cr_ = nullptr;
    QPushButton* after_cr_ = nullptr;
};

// The command texts as the boxes show them: a carriage return reads "<CR>" (and "<CR>" typed
// is stored as one).
QString command_box_text(const QByteArray& stored);
QByteArray command_from_box(const QString& shown);

} // namespace zelk
