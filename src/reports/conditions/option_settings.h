#pragma once
// The options the conditions dialog shows as choice groups and check boxes,
// as one table: for each setting its tab, label and control, the choices
// with their captions, the table and column (or the key of `オプションＶ５`)
// it is stored in, how a stored value selects a choice, what each choice
// stores, the control's state before the load, the first value given when
// `オプションＶ２` has no row, and whether a change needs a new calculation.
//
// Read and write are data, not code: a stored value selects the choice its
// map gives, any other value `otherwise`, Null (or a missing key) `null`;
// the write stores `values[choice]`, or `none` when no choice is selected.
// A check box is a group of two choices, 0 clear and 1 ticked.
//
// The columns of the option tables that other screens edit (`増減式入力設定`,
// `CSV名称出力設定`, the export's settings of `オプションＶ４`, ...) are not in
// the table and so are never written by the dialog.
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace platform {
class Value;
}

namespace conditions {

enum class OptTable { V2, V3, V4, V5 };

// The table's name ("オプションＶ２" ...).
QString tableName(OptTable t);

// A rule's marker for "the control keeps its state" (read) or "the column
// keeps its value" (write).
inline constexpr int kKeep = -100;
// A read rule's marker for "Null reads as any other value".
inline constexpr int kAsOther = -101;

struct ReadRule {
    enum class Form {
        Number,    // the value as a whole number (text that is no number: any other value)
        Text,      // the text, trimmed, compared with the numbers of the map written as text
        FirstChar, // the first character of the text, compared likewise
    };
    Form form = Form::Number;
    std::vector<std::pair<int, int>> map; // stored value -> choice
    int otherwise = 0;                    // the choice of any other value; kKeep: no change
    int null = kAsOther;                  // the choice of Null or a missing key; kKeep: no change
};

struct WriteRule {
    std::vector<int> values; // the value stored for each choice
    int none = 0;            // stored when no choice is selected; kKeep: the column is left as it is
    bool text = false;       // stored as its text ("1")
};

enum class Control { Choices, CheckBox };

struct Setting {
    int tab = 0;
    QString label;   // the setting's label on its tab
    QString control; // the control's name (`Option2`, `optMinus`, ...)
    Control kind = Control::Choices;
    QStringList captions; // the choices by index; for a check box its one caption
    OptTable table = OptTable::V2;
    QString column;  // the column, or for `オプションＶ５` the key
    int bit = 0;     // a share of a summed column (1 or 2), 0 for a column of its own
    ReadRule read;
    WriteRule write;
    int initial = -1;       // the choice of a freshly opened dialog (-1 none; a check box 0)
    int first = -1;         // the choice given when `オプションＶ２` has no row (-1: as initially)
    bool changesCalc = false;  // a change asks for a new calculation
    bool readWithoutV2 = false; // read whether or not `オプションＶ２` has a row
    bool emphasis = false;   // the selected caption black, the others grey
};

// Every setting in the order the dialog reads and writes them: the columns
// of `オプションＶ２`, `オプションＶ３` and `オプションＶ４` by tab, then the
// ten keys of `オプションＶ５`.
const std::vector<Setting>& settings();
// The setting of a control; nullptr for a control the table does not hold.
const Setting* setting(const QString& control);

// The choice a stored value selects (kKeep: the control keeps its state).
// `value` is the stored value; a missing key of `オプションＶ５` is Null.
int readChoice(const ReadRule& rule, const platform::Value& value);
// The share of a summed column that `choice` gives (0 or the bit).
// The value a choice stores; nullopt when the column is left as it is.
std::optional<int> writeValue(const WriteRule& rule, int choice);
// The choice a summed column selects for the setting of `bit`: the value
// 0 to 3 gives each share's choice, any other value (Null included) leaves
// both as they are (kKeep).
int readShare(int bit, const platform::Value& value);

// The captions of `optTatKaiSiji` for the project's floor/type setting
// (trimmed "2": the type-wise captions).
QStringList floorTypeCaptions(const QString& kaibetuSiji);

} // namespace conditions
