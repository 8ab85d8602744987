#pragma once
// Types over a grid cell as the user does: the cell made active, its edit
// mode entered, the text selected and typed over, the edit mode left.
#include "platform/ui/gridview.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace gridtyping {

inline void typeOver(platform::GridView& v, int col, int row, const QString& text)
{
    v.setFocus();
    ASSERT_TRUE(v.moveActiveCell(col, row));
    ASSERT_TRUE(v.startEdit());
    auto* editor = qobject_cast<QLineEdit*>(v.editorWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    v.stopEdit();
}

} // namespace gridtyping
