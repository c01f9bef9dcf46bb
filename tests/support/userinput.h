#pragma once

// Steps a window test takes on a control as a user would, through the keyboard and the list.

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTest>

// Replaces the text of `field` as a user does: select all, delete, type.
inline void Retype(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// Chooses the entry of `combo` whose data is `value`; the test fails when there is none.
inline void Choose(QComboBox* combo, int value) {
    const int index = combo->findData(value);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
}
