// What the module's report windows share: their heading boxes stored as typed, and their
// picture button "Close".
#pragma once

class QLineEdit;
class QWidget;

namespace zelk {

class lbutt;

// The two heading boxes write rpthead1 and rpthead2 of the module's options as they are typed.
void keep_report_headings(QLineEdit* heading1, QLineEdit* heading2);
// A picture button "Close" that closes `window`.
lbutt* report_close_button(QWidget* window);

} // namespace zelk
