// The legend buttons down the right of the graph panel: graphbutton, a framed page with the
// reading's name above its value line, sunken on the trace colour while the trace is shown and
// raised on light grey while it is hidden; and grapharrows, the up and down arrows that scroll
// the column one row at a time.
#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

namespace zelk {

class GraphButton final : public QFrame {
    Q_OBJECT
    Q_PROPERTY(qlonglong color READ color WRITE set_color)
    Q_PROPERTY(QString textline1 READ textline1 WRITE set_textline1)
    Q_PROPERTY(QString textline2 READ textline2 WRITE set_textline2)
    Q_PROPERTY(int decplaces READ decplaces WRITE set_decplaces)
    Q_PROPERTY(int channel READ channel WRITE set_channel)
    Q_PROPERTY(QString units READ units WRITE set_units)
  public:
    explicit GraphButton(QWidget* parent = nullptr);

    qlonglong color() const { return color_; }
    void set_color(qlonglong colour) { color_ = colour; }
    QString textline1() const { return textline1_; }
    void set_textline1(const QString& text) { textline1_ = text; }
    QString textline2() const { return textline2_; }
    void set_textline2(const QString& text) { textline2_ = text; }
    int decplaces() const { return decplaces_; }
    void set_decplaces(int places) { decplaces_ = places; }
    int channel() const { return channel_; }
    void set_channel(int row) { channel_ = row; }
    QString units() const { return units_; }
    void set_units(const QString& units) { units_ = units; }

    // The shown look (sunken, on `color`) or the hidden one (raised, light grey).
    void set_shown(bool shown);
    bool shown() const { return shown_; }
    // The two lines from the properties, blanks trimmed.
    void Refresh();
    QLabel* line1() const { return line1_; }
    QLabel* line2() const { return line2_; }

  signals:
    // A click anywhere on the button, or Space or Enter while it has the focus.
    void pushed(int channel);

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    qlonglong color_ = 255;
    QString textline1_, textline2_, units_;
    int decplaces_ = 3;
    int channel_ = 0;
    bool shown_ = false;
    QWidget* page_ = nullptr;
    QLabel* line1_ = nullptr;
    QLabel* line2_ = nullptr;
};

class GraphArrows final : public QWidget {
    Q_OBJECT
  public:
    explicit GraphArrows(QWidget* parent = nullptr);
    QToolButton* up() const { return up_; }
    QToolButton* down() const { return down_; }

  signals:
    // "UP" or "DOWN".
    void arrow(const QByteArray& direction);

  private:
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
};

} // namespace zelk
