// The channel tab set of the Channel and Probe Setup page (Pageframe1): one tab per channel,
// laid out in as many rows as the channels need, exactly one of them current. It carries no
// pages; choosing a tab tells which channel to show.
#pragma once

#include <QList>
#include <QWidget>

class QButtonGroup;
class QGridLayout;
class QToolButton;

namespace zelk {

class ChannelTabs final : public QWidget {
    Q_OBJECT
  public:
    explicit ChannelTabs(QWidget* parent = nullptr);

    int count() const { return int(tabs_.size()); }
    // Cuts or grows the set to `count` tabs (new ones uncaptioned); the first is current.
    void set_count(int count);
    QString tabText(int index) const;
    void setTabText(int index, const QString& text);
    int currentIndex() const;
    // Makes a tab current without telling anyone.
    void setCurrentIndex(int index);
    QToolButton* tab(int index) const;

  signals:
    // The user chose tab `index` (also the one already current).
    void tabClicked(int index);

  private:
    void lay_out();

    QButtonGroup* group_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QList<QToolButton*> tabs_;
};

} // namespace zelk
