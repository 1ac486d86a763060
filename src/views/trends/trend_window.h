// The trends window zelk_trend: for every value column of the active dataset a trend tile of
// its averages over the last hour, day, week or month, three tiles to a row, with the period's
// start and end beside the four period options. It works on `active` itself; for the connected
// logger it first fetches newer samples (trend_setup.h).
#pragma once

#include "views/trends/trend_period.h"
#include "views/trends/trend_setup.h"

#include <QList>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QRadioButton;
class QScrollArea;

namespace zelk {

class TrendTile;

class ZelkTrend final : public QWidget {
    Q_OBJECT
  public:
    // The window over what read_trend_dataset gave: the preselected period, one tile per value
    // column, three to a row, and the first drawing. `folder` is where `trend` is built (the
    // folder current when the window opens; the temp folder when that cannot take it).
    explicit ZelkTrend(TrendDataset dataset, const QString& folder, QWidget* parent = nullptr);
    ~ZelkTrend() override;

    // Builds `trend` for the chosen period and draws every tile, or collapses with the period's
    // warning when the dataset cannot show it.
    void drawtrend();
    void hidedisplay();
    void showdisplay();

    TrendPeriod chosen_period() const { return chosen_; }
    // Chooses a period as a click on its option does.
    void choose(TrendPeriod period);
    QRadioButton* option(TrendPeriod period) const;

    const TrendDataset& dataset() const { return dataset_; }
    const QList<TrendTile*>& tiles() const { return tiles_; }
    QString trend_folder() const { return folder_; }
    QString from_text() const;
    QString to_text() const;
    bool collapsed() const { return collapsed_; }
    // Centred on the screen.
    void centre();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void add_tiles();
    void place_tiles();

    TrendDataset dataset_;
    QString folder_;
    TrendPeriod chosen_ = TrendPeriod::Hour;
    QButtonGroup* options_ = nullptr;
    QList<QRadioButton*> buttons_;
    QLabel* from_ = nullptr;
    QLabel* to_ = nullptr;
    QScrollArea* area_ = nullptr;
    QWidget* sheet_ = nullptr;
    QList<TrendTile*> tiles_;
    bool collapsed_ = false;
};

// Opens the window on the active dataset unless one is open (then brings it to the front);
// "No Active Data Set" and nothing when `active` is not open.
ZelkTrend* open_zelk_trend();
ZelkTrend* find_zelk_trend();
void close_zelk_trend();

} // namespace zelk
