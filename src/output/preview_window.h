// The preview windows of the class library previewcontainers: SimplePreview ("Graph Preview
// Window") shows the one-page graph printout with zoom, wheel zoom and drag-to-pan;
// reportPreview ("Report Preview") a report of many pages with page buttons. Both draw page
// `pageno` of the listener they hold into a page area under scroll bars, and are left only
// through "  Close" or "  Print".
#pragma once

#include <QDialog>
#include <QPoint>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

namespace zelk {

class ReportListener;

class PreviewPage final : public QWidget {
    Q_OBJECT
  public:
    explicit PreviewPage(QWidget* parent = nullptr);
    ReportListener* listener = nullptr;
    int pageno = 1;
    double factor = 1;

  signals:
    void pressed(QPoint at);
    void released(QPoint at);
    void wheeled(bool towards_user);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

class PreviewWindow : public QDialog {
    Q_OBJECT
  public:
    // The report engine's hand-over: the running report's listener (not owned).
    void set_listener(ReportListener* listener);
    ReportListener* listenerref() const { return listener_; }
    int pageno() const { return page_->pageno; }
    QString scale() const;
    void set_scale(const QString& scale);
    // Sizes the page area for the zoom and shows the window.
    virtual void show_preview();
    // "  Print" was pressed to leave it.
    bool print_asked() const { return print_asked_; }

    QComboBox* zoom = nullptr;
    QPushButton* close_button = nullptr;
    QPushButton* print_button = nullptr;
    PreviewPage* page_area() const { return page_; }
    QScrollArea* scroller() const { return scroller_; }

    // "  Close": drops the listener and hides the window, which ends the preview.
    void close_preview();
    virtual void print_preview();

  protected:
    PreviewWindow(const QString& title, bool graph_preview, QSize designed, QWidget* parent);
    void reject() override; // Escape closes as "  Close" does
    void set_pageno(int n) { page_->pageno = n; }
    QHBoxLayout* bar() const { return bar_; }

  private:
    ReportListener* listener_ = nullptr;
    PreviewPage* page_ = nullptr;
    QScrollArea* scroller_ = nullptr;
    QHBoxLayout* bar_ = nullptr;
    bool print_asked_ = false;
};

class SimplePreview final : public PreviewWindow {
    Q_OBJECT
  public:
    explicit SimplePreview(QWidget* parent = nullptr);
    void show_preview() override;
    QPoint xymousefrom, xymouseto; // xmousefrom, ymousefrom; xmouseto, ymouseto
};

class reportPreview final : public PreviewWindow {
    Q_OBJECT
  public:
    explicit reportPreview(QWidget* parent = nullptr);
    void page_button(int button); // a PageButton
    QPushButton* first_button = nullptr;
    QPushButton* previous_button = nullptr;
    QPushButton* next_button = nullptr;
    QPushButton* last_button = nullptr;
    QLabel* page_label = nullptr;

  protected:
    void changeEvent(QEvent* event) override;
};

// Runs a preview to its end: gives the window the listener, shows it and waits until it is
// hidden. True when "  Print" ended it.
bool run_preview(PreviewWindow& window, ReportListener& listener);

} // namespace zelk
