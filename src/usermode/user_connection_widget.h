// The "Connection" page of the USER-mode window, over UserConnection (user_connection.h): the
// connection kind, the port group with one result line per port and its seek button, and the
// controls of the kind chosen: the phone book with "Dial Remote Logger" and "Edit Phonebook",
// the radio's node mode, address and channel with "Connect" and "Disconnect ", or the network
// address and port.
#pragma once

#include "usermode/user_connection.h"
#include "usermode/user_mode.h"

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace zelk {

class UserConnectionPage final : public QWidget {
    Q_OBJECT
  public:
    explicit UserConnectionPage(QWidget* parent = nullptr);
    ~UserConnectionPage() override;

    UserConnection& logic() { return logic_; }
    // The page shown: the kind applied again and the phone book listed anew.
    void activate();
    // The window's sign of the link state.
    void set_background(const Rgb& colour);
    // The phone book anew (after every change of it), the table's current entry selected.
    void fill_phone_book();

    QRadioButton* kind_button(ConnectionKind kind) const { return kinds_[size_t(kind) - 1]; }
    QGroupBox* port_group() const { return ports_; }
    QRadioButton* port_button(qint64 port) const { return port_buttons_[size_t(port - 1)]; }
    QLabel* result_label(qint64 port) const { return results_[size_t(port - 1)]; }
    QPushButton* seek_button() const { return seek_; }
    // "Connect" of the cable kinds.
    QPushButton* cable_connect_button() const { return cable_connect_; }
    QTableWidget* phone_book() const { return phone_book_; }
    QPushButton* dial_button() const { return dial_; }
    QPushButton* edit_button() const { return edit_; }
    QPushButton* single_node() const { return single_; }
    QPushButton* multi_node() const { return multi_; }
    QSpinBox* address_box() const { return address_; }
    QSpinBox* channel_box() const { return channel_; }
    QPushButton* radio_connect_button() const { return connect_; }
    QPushButton* radio_disconnect_button() const { return disconnect_; }
    QLineEdit* tcp_address() const { return tcp_address_; }
    QLineEdit* tcp_port() const { return tcp_port_; }
    QPushButton* tcp_button() const { return tcp_button_; }

    // The number of the phone book row chosen; empty when none is.
    QByteArray chosen_number() const;

    // Told the outcome of every press.
    std::function<void(const QByteArray&)> outcome;
    // "Edit Phonebook".
    std::function<void()> edit_phone_book;

  private:
    void refresh();
    void after(const std::function<void()>& action);

    UserConnection logic_;
    std::array<QRadioButton*, 6> kinds_{};
    QButtonGroup* kind_group_ = nullptr;
    QGroupBox* ports_ = nullptr;
    QButtonGroup* port_group_ = nullptr;
    std::array<QRadioButton*, kUserPorts> port_buttons_{};
    std::array<QLabel*, kUserPorts> results_{};
    QPushButton* seek_ = nullptr;
    QPushButton* cable_connect_ = nullptr;
    int phone_listener_ = 0;
    QWidget* phone_panel_ = nullptr;
    QTableWidget* phone_book_ = nullptr;
    std::vector<qint64> phone_recnos_;
    QPushButton* dial_ = nullptr;
    QPushButton* edit_ = nullptr;
    QWidget* radio_panel_ = nullptr;
    QPushButton* single_ = nullptr;
    QPushButton* multi_ = nullptr;
    QWidget* node_fields_ = nullptr;
    QSpinBox* address_ = nullptr;
    QSpinBox* channel_ = nullptr;
    QPushButton* connect_ = nullptr;
    QPushButton* disconnect_ = nullptr;
    QWidget* tcp_panel_ = nullptr;
    QLineEdit* tcp_address_ = nullptr;
    QLineEdit* tcp_port_ = nullptr;
    QPushButton* tcp_button_ = nullptr;
};

} // namespace zelk
