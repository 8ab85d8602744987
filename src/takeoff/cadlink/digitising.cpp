#include "takeoff/cadlink/digitising.h"

#include "common/sjis_text.h"
#include "platform/value.h"
#include "takeoff/cadlink/cad_files.h"
#include "takeoff/cadlink/siki_split.h"
#include "takeoff/formula/moda08_calc.h"

#include <QFile>
#include <QFileInfo>

namespace takeoff::cadlink {

DigitisingPoll::Tick DigitisingPoll::poll()
{
    Tick tick;
    const QString calc = cadFolder() + QStringLiteral("/CALC/Calc.DAT");
    const QFileInfo info(calc);
    if (info.exists()) {
        const qint64 size = info.size();
        if (size > 0 && size == lastSize_) {
            const QStringList items = readSequentialItems(calc);
            QFile::remove(calc);
            lastSize_ = -1;
            const QString value = items.value(0);
            if (value == QStringLiteral("EXIT"))
                tick.ended = true;
            else
                tick.formula = value;
        } else {
            lastSize_ = size;
        }
    } else {
        lastSize_ = -1;
    }
    const QString exit = cadFolder() + QStringLiteral("/CALC/EXIT.DAT");
    if (QFileInfo::exists(exit)) {
        QFile::remove(exit);
        tick.ended = true;
    }
    return tick;
}

QString lineFormula(const QString& formula, D9_Cal::Resolver* resolver, double roomKey, const QString& partCode, int kind)
{
    if (kyotu::SjisLenB(formula) <= Digitaiza::kFormulaBytes)
        return formula;
    double value = 0;
    if (modA08Calc::A08_SikiCal(formula, value, {resolver, roomKey, partCode, kind}) != modA08Calc::kOk)
        value = 0;
    return platform::Value(value).toText();
}

} // namespace takeoff::cadlink
