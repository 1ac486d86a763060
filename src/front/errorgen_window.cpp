#include "front/errorgen_window.h"

#include "app/program_error.h"
#include "app/window_placement_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace zelk {

ErrorGenWindow::ErrorGenWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("errorgen");
    setWindowTitle("Error Generator");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* label = new QLabel("Error &number", this);
    number_ = new QSpinBox(this);
    number_->setObjectName("number");
    number_->setRange(0, 99999);
    number_->setValue(0);
    label->setBuddy(number_);
    auto* button = new QPushButton("Error", this);
    button->setObjectName("error");
    button->setAutoDefault(false);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(number_);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, &ErrorGenWindow::raise_error);
}

void ErrorGenWindow::raise_error() {
    const int number = number_->value();
    throw ProgramError(number, "Error " + QByteArray::number(number) + " raised on request");
}

void open_errorgen(QWidget* parent) {
    auto* window = new ErrorGenWindow(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    if (parent) centre_over(*window, parent);
}

} // namespace zelk
