// The identity bar id_bar along the top of every view: eight read-only fields, each beside its
// label, filled once as the view opens (update_id_bar). One row of 27 pixels when the window is
// wide enough for every field's whole text, else two rows, so no field is ever cut.
#pragma once

#include <QWidget>

#include <array>

class QGridLayout;
class QLabel;
class QLineEdit;

namespace zelk {

struct ViewProperties;

class IdBar final : public QWidget {
    Q_OBJECT
  public:
    explicit IdBar(QWidget* parent = nullptr);
    void update_id_bar(const ViewProperties& p);
    // The field of a label ("Serial Number:"); nullptr for none.
    QLineEdit* field(const QString& label) const;

    // The bar's height at this width, and arranging it so: 27 for one row, more for two.
    int height_for(int width) const;
    void arrange(int width);
    int rows() const { return rows_; }

  private:
    int pair_width(size_t i) const;

    std::array<QLabel*, 8> labels_{};
    std::array<QLineEdit*, 8> fields_{};
    QGridLayout* grid_ = nullptr;
    int rows_ = 0;
};

} // namespace zelk
