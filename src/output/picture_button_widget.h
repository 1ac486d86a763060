// lbutt: the picture command button of the second viewer's class library, placed also by the
// graph print dialog and the Diagnostic window. A plain button with a caption, an optional
// picture and the property `ecaption`; translate() puts the caption into the display language
// (output/caption_translation.h). A click runs what the placing window connects; the class adds
// no action of its own and never translates by itself.
#pragma once

#include <QPushButton>

namespace zelk {

class lbutt : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(bool ecaption MEMBER ecaption)
  public:
    explicit lbutt(QWidget* parent = nullptr);

    bool ecaption = false; // read by nothing

    // The picture from a file; a file that is missing or unreadable leaves the button without
    // one (false).
    bool set_picture(const QString& path);
    // The caption in the language of caption_language(), from the table open as `language`. A
    // caption the table lacks gets its row, keeps its text, and the user is told ("Translation
    // NOT Found").
    void translate();
};

} // namespace zelk
