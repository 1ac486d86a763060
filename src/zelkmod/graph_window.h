// The graph window "Zelk2 Graph" (drawgraph) and its manual limits dialog graph_manual. The
// window is a thin layer over Zelk2GraphModel: the plot area top_screen takes every mouse
// action (band zoom with the left button, wheel zoom, full zoom-out with the right button,
// the pointer read-out) and paints the model's picture; places are fixed at opening.
#pragma once

#include "zelkmod/zelk2_graph.h"

#include <QDialog>
#include <QWidget>

#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QToolButton;

namespace zelk {

class graph_button_2;
class lbutt;
class drawgraph;

// The plot area in front of the traces.
class GraphTopScreen final : public QWidget {
    Q_OBJECT
  public:
    explicit GraphTopScreen(drawgraph& window);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

  private:
    drawgraph& window_;
};

class drawgraph final : public QWidget {
    Q_OBJECT
  public:
    explicit drawgraph(QWidget* parent = nullptr);
    ~drawgraph() override; // the work table's zoom goes with the window
    static drawgraph* open(QWidget* parent);

    // The plot box in window coordinates.
    static constexpr int kPlotLeft = 80, kPlotTop = 13, kPlotWidth = 640, kPlotHeight = 430;

    Zelk2GraphModel& model() { return model_; }
    void draw_graphs(); // the model's drawing, then the labels and the plot repainted
    void show_span();   // the time labels and the pan pictures from the model

    // Mouse actions at window coordinates.
    void band_press(int x);
    void band_move(int x);
    void band_release();
    void pointer_moved(int x);
    void wheel_turned(bool forward, int x);
    void full_zoom_out();
    void pan(PanPicture p);
    void scale_chosen(Zelk2Scale scale);
    void print_pressed();
    void form2jpg();

    GraphTopScreen* top_screen = nullptr;
    QFrame* zoomicon = nullptr;
    std::vector<graph_button_2*> legend;
    QLabel *top_label = nullptr, *middle_label = nullptr, *bottom_label = nullptr;
    QLabel *from_label = nullptr, *to_label = nullptr;
    QLabel* readout = nullptr; // "Pointer at"
    QRadioButton *auto_scale = nullptr, *percentage = nullptr, *manual_scale = nullptr;
    QToolButton *first = nullptr, *back = nullptr, *forward = nullptr, *last = nullptr;
    QScrollBar* legend_scroll = nullptr;
    lbutt* preview_print = nullptr;
    lbutt* close_button = nullptr;
    QPushButton* capture = nullptr; // hidden: form2jpg

  private:
    void legend_scrolled(int v);
    void toggled(int n, bool drawn);
    Zelk2GraphModel model_;
    int toggled_scale_ = -1; // the scale checked by the click under way, if any
    int band_left_ = 0, band_width_ = 0;
    bool banding_ = false;
};

class graph_manual final : public QDialog {
    Q_OBJECT
  public:
    explicit graph_manual(QWidget* parent = nullptr);
    QLineEdit* graph_max = nullptr;
    QLineEdit* graph_min = nullptr;
    lbutt* set_limits = nullptr; // "Set New Graph Max and Min"
    void set_pressed();
};

} // namespace zelk
