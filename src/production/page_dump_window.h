// The window getpagehexdump ("Page Dump"): a page number 0-5000, "Get Page", "Get Page 0 with
// U Command" (shown at page 0 only), "Print" and "OK" over the listing of page_dump.h. Each
// read runs once, directly, in its button's handler; a failed read shows its reason in a plain
// box and leaves the listing as it was.
#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zelk {

class PageDumpWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit PageDumpWindow(QWidget* parent = nullptr);

    QSpinBox* page() const { return page_; }
    QPushButton* get_page() const { return get_page_; }
    QPushButton* get_page_u() const { return get_page_u_; }
    QPushButton* print() const { return print_; }
    QPlainTextEdit* listing() const { return listing_; }
    // The listing as cp1252, its lines ended by CR.
    QByteArray listing_text() const;

    void read_page();
    void read_page_u();
    // Fills hexdump and shows the report in the preview.
    void print_listing();

  private:
    void show_listing(const QByteArray& listing);

    QSpinBox* page_ = nullptr;
    QPushButton* get_page_ = nullptr;
    QPushButton* get_page_u_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPlainTextEdit* listing_ = nullptr;
};

PageDumpWindow* open_getpagehexdump();

} // namespace zelk
