// Checks shared by the window tests of remote communications.
#pragma once

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>
#include <QTableWidget>
#include <QWidget>

namespace zelk::test {

// Inputs under `root` with neither a label as buddy nor an accessible name.
inline QStringList unlabelled(QWidget* root) {
    QStringList missing;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                           qobject_cast<QComboBox*>(w) || qobject_cast<QTableWidget*>(w);
        if (!input || qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
            qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        bool labelled = !w->accessibleName().isEmpty();
        for (QLabel* label : root->findChildren<QLabel*>())
            labelled = labelled || label->buddy() == w;
        if (!labelled) missing << w->metaObject()->className() + (":" + w->objectName());
    }
    return missing;
}

} // namespace zelk::test
