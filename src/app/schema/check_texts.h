#pragma once
// The error texts of the checks of a calculation that the error-text
// database is delivered with beside the texts of its first rows and of the
// detail codes: one row per code that the take-off checks and the run write.
// The delivered rows are filled from this table, and the writer of the
// proof errors takes a row from it when the texts it reads lack the code.
#include "platform/value.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace schema {

struct CheckErrorText {
    const char16_t* code;
    const char16_t* level;   // E error, W warning, C notice
    const char16_t* column;
    const char16_t* message;
    const char16_t* remedy;
    const char16_t* item;
    const char16_t* flag;    // "1": the row points at the line's item
};

const std::vector<CheckErrorText>& checkErrorTexts();

// A row of the error texts as the database is delivered: エラーコード, 区分,
// カラム, エラー内容, エラー対処, 項目名, 仕上拾いフラグ.
struct DeliveredErrorText {
    QString code, level, column, message, remedy;
    platform::Value item, flag;
};
// Every delivered row of the error texts.
std::vector<DeliveredErrorText> deliveredErrorTexts();

} // namespace schema
