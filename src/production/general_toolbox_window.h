// The window `zelk_general_toolbox` ("General Toolbox") of the Tools menu: field tools for
// every user. Buttons that open another window run its opener and are enabled only while it
// is registered; the two outside programs start by their absolute paths from the settings
// (production_settings.h).
#pragma once

#include <QWidget>

#include <vector>

class QPushButton;

namespace zelk {

class GeneralToolboxWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit GeneralToolboxWindow(QWidget* parent = nullptr);
    ~GeneralToolboxWindow() override;

    // The button of that caption; nullptr when there is none.
    QPushButton* button(const QString& caption) const;

  private:
    void refresh();

    struct Entry {
        QPushButton* button;
        const char* needs; // opener; nullptr: the window's own action
    };
    std::vector<Entry> entries_;
    int listener_ = 0;
};

GeneralToolboxWindow* open_zelk_general_toolbox();

} // namespace zelk
