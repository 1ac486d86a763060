// A trend tile (class `trend`): one value column's bin averages as up to 31 bars, 5 pixels wide
// without border, standing on a common base line in the plot area, with the scale's maximum,
// middle and minimum beside the plot and the period's two time labels under it.
#pragma once

#include "views/trends/trend_period.h"
#include "views/trends/trend_tile.h"

#include <QRect>
#include <QWidget>

namespace zelk {

class TrendTile final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 245;
    static constexpr int kHeight = 140;

    explicit TrendTile(QWidget* parent = nullptr);

    // setup: caption, colours and the 31 bars, 20 pixels high to start with; once.
    void setup(const TrendTileSetup& setup);
    // drawtrend: scale, time texts and bar heights from the tile's column of `trend`.
    void drawtrend(TrendPeriod period);
    void show_drawing(const TrendTileDrawing& drawing);

    int indexnumber() const { return setup_.indexnumber; }
    const TrendTileSetup& tile_setup() const { return setup_; }
    const TrendTileDrawing& drawing() const { return drawing_; }

    // Where the parts lie in the tile.
    QRect caption_rect() const;
    QRect plot_rect() const;
    // Bar k (1 .. 31); an empty rectangle when the bar is hidden.
    QRect bar_rect(int k) const;
    QRect right_label_rect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    TrendTileSetup setup_;
    TrendTileDrawing drawing_;
};

} // namespace zelk
