// The "Add Derived Channel" window `zelk_addchannel`, thin over derived_channel_logic.h: the
// recipe list, the new channel's name, up to three input lists, "Create New Dataset with
// Derived Channel" and "Cancel". Centred and always on top; it reads the active dataset once,
// when it opens.
#pragma once

#include "datasets/derived/derived_channel_logic.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zelk {

class AddChannelWindow final : public QDialog {
    Q_OBJECT
  public:
    AddChannelWindow(DatasetSource source, std::vector<DerivedRecipe> recipes,
                     QWidget* parent = nullptr);

    QComboBox* recipe_list() const { return recipe_; }
    QLineEdit* name_box() const { return name_; }
    QComboBox* input_list(int i) const { return inputs_[size_t(i)]; }
    QLabel* input_label(int i) const { return input_labels_[size_t(i)]; }
    QPushButton* create_button() const { return create_; }
    QPushButton* cancel_button() const { return cancel_; }

    // Choosing a recipe: its name, and the input lists of the quantities it asks for.
    void choose_recipe(int index);
    // "Create New Dataset with Derived Channel".
    void create();

  private:
    DatasetSource source_;
    std::vector<DerivedRecipe> recipes_;
    QComboBox* recipe_ = nullptr;
    QLineEdit* name_ = nullptr;
    std::array<QLabel*, 3> input_labels_{};
    std::array<QComboBox*, 3> inputs_{};
    QPushButton* create_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Opens the window on the active dataset, or brings the open one to the front. nullptr, with a
// message box, when there is no dataset to read or no recipe.
AddChannelWindow* open_zelk_addchannel();

} // namespace zelk
