// The About box `zelk_about`, the access-code dialog `zelk_debug` ("Password") and the program
// information window `zelk_sysinfo` ("Zizizez System Information").
#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

// "About ZiziZez Data Management Program": "OK"; "System Information" starts the desktop's
// system-information program (disabled when none is installed) without waiting; "Zizizez
// Information" opens zelk_sysinfo; a click on the maker's name opens zelk_debug.
class AboutDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* parent = nullptr);
    QPushButton* system_information() const { return system_; }
    QPushButton* zizizez_information() const { return info_; }
    QLabel* maker() const { return maker_; }

    // The system-information program found on this computer; empty when none.
    static QString system_information_program();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPushButton* system_ = nullptr;
    QPushButton* info_ = nullptr;
    QLabel* maker_ = nullptr;
    QPixmap logo_;
};

// "Password": "Enter Password" and a box that shows an asterisk per character. "OK" checks the
// entry (access_code.h) and closes in every case, saying nothing; the dialog also closes when
// another window takes the focus.
class PasswordDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit PasswordDialog(QWidget* parent = nullptr);
    QLineEdit* entry() const { return entry_; }
    QPushButton* ok() const { return ok_; }

  protected:
    bool event(QEvent* event) override;

  private:
    QLineEdit* entry_ = nullptr;
    QPushButton* ok_ = nullptr;
};

class SysInfoDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit SysInfoDialog(QWidget* parent = nullptr);
    // The value label of line n (1-15).
    QLabel* value(int line) const;

  private:
    QList<QLabel*> values_;
};

AboutDialog* open_zelk_about();
PasswordDialog* open_zelk_debug();
SysInfoDialog* open_zelk_sysinfo();

} // namespace zelk
