/*
 * Answers the grid's requests for automatic formulas by turning the shape type text into the forms
 * that the resolver and the slope replacement take.
 */
#include "takeoff/roomcalc/auto_shiki.h"

#include "takeoff/formula/d9_cal.h"

namespace takeoff::roomcalc {

QString AutoShikiFormulaServices::Get_AutoShiki(const QString& shapeType, int code)
{
    if (!resolver_)
        return QString();
    const QString t = shapeType.trimmed();
    const QChar type = t.isEmpty() ? QLatin1Char(' ') : t[0];
    return resolver_->autoFormula(type, QString::number(code)).toString();
}

QString AutoShikiFormulaServices::Repl_KobaiVars(const QString& formula, const QString& shapeType, int screen)
{
    bool ok = false;
    const int type = shapeType.trimmed().toInt(&ok);
    const takeoff::KobaiPanel p = panel_ ? panel_(screen) : takeoff::KobaiPanel{};
    // Text that is no whole number becomes -1, which the replacement handles like any type other
    // than 6: E comes from its own box.
    return takeoff::Repl_KobaiVars(formula, ok ? type : -1, p);
}

} // namespace takeoff::roomcalc
