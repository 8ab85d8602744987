#pragma once
// The cost-item and summary boxes of the symbol and per-floor windows
// (Fill_KamokuCombo, Fill_SyukeiCombo): items "code   name" with the code
// as their data.
#include "fittings/store/code_names.h"

#include <QComboBox>
#include <QString>
#include <utility>

namespace fittings::aids::ui {

// The two summary destinations that are set, the second chosen.
inline void Fill_KamokuCombo(QComboBox* box, const std::pair<QString, QString>& destinations, const store::CodeNames& names)
{
    box->clear();
    for (const QString& code : {destinations.first, destinations.second})
        if (!code.trimmed().isEmpty())
            box->addItem(code + QStringLiteral("   ") + names.kamokuName(code), code);
    box->setCurrentIndex(box->count() - 1);
}

// A blank item (two blanks), then the summaries allowed under `costItem`.
inline void Fill_SyukeiCombo(QComboBox* box, const QString& costItem, const store::CodeNames& names)
{
    box->clear();
    box->addItem(QString(), QStringLiteral("  "));
    for (const store::CodeName& n : names.syukeiOf(costItem))
        box->addItem(n.code + QStringLiteral("   ") + n.name, n.code);
    box->setCurrentIndex(0);
}

} // namespace fittings::aids::ui
