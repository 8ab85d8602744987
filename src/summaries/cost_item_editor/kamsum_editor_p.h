#pragma once
// What the files of the cost-item summary editor (kamsum_*.cpp) share;
// private to them.
#include "summaries/cost_item_editor/kamsum_editor.h"


#include "summaries/cost_item_editor/node_order.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/db/keyed_update.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/textfold.h"
#include "summaries/kamoku_rules.h"
#include "summaries/run_context.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <map>

namespace summaries::cost_item_editor {

using platform::Value;
using platform::db::Params;
namespace mb = platform::mb;

const QString kTable = QStringLiteral("科目別集計");
const QString kSep0 = QStringLiteral("99998");
const QString kSep1 = QStringLiteral("99999");
QString txt(const Value& v);
QString rtrim(const QString& s);
double numOr0(const QString& s);
qint64 intOr0(const QString& s);
using summaries::pad3;
bool isSep(const QString& s);
// The two-character 集計 of `細目` from a three-character 集計.
QString detailSyukei(const QString& s);
int pickKind(const QString& hyoBui);
bool isFittingKind(int k);
// The finish-list code of a main row from its ﾘｽﾄｺｰﾄﾞ cell.
QString listCode(const QString& cell);

// A condition on 科目別集計 rows: no other login (the one bound) holds their
// node in 科目鑑.
const QString kMoveMarksFree = QStringLiteral(
    "NOT EXISTS (SELECT 1 FROM 科目鑑 k WHERE k.明細区分 = 1 AND k.集計ｺｰﾄﾞ1 = 科目別集計.集計ｺｰﾄﾞ1 "
    "AND k.集計ｺｰﾄﾞ2 = 科目別集計.集計ｺｰﾄﾞ2 AND k.集計ｺｰﾄﾞ3 = 科目別集計.集計ｺｰﾄﾞ3 AND k.集計ｺｰﾄﾞ4 = 科目別集計.集計ｺｰﾄﾞ4 "
    "AND k.集計ｺｰﾄﾞ5 = 科目別集計.集計ｺｰﾄﾞ5 AND k.集計ｺｰﾄﾞ6 = 科目別集計.集計ｺｰﾄﾞ6 AND k.ＬＯＧＩＮ IS NOT NULL "
    "AND LTRIM(RTRIM(k.ＬＯＧＩＮ)) <> '' AND k.ＬＯＧＩＮ <> ?)");

} // namespace summaries::cost_item_editor
