#include "core/alarm/alarmnotice.h"

#include "core/alarm/alarmdb.h"
#include "core/alarm/alarmunit.h"
#include "core/alarm/smssender.h"
#include "core/base/globals.h"
#include "core/base/logfile.h"

#include <QHash>

#include <chrono>
#include <memory>

namespace {

const QString NoticeSource = QStringLiteral("BuildAlarmNotice");

QString ObjectOidOf(const QString& oid)
{
    const qsizetype dot = oid.lastIndexOf(u'.');
    return dot < 0 ? QString() : oid.left(dot);
}

// The texts and recipients of notices change with the operator's lists, not
// with each alarm: a look-up is served from memory for a second on the
// thread that made it, so a flood of alarms does not repeat them. Failures
// are not kept.
constexpr auto LookupLifetime = std::chrono::seconds(1);

struct TLookupCache
{
    std::chrono::steady_clock::time_point Loaded{};
    QHash<QString, std::shared_ptr<const DataSet>> Rows;
};

// Keyed by the statement's address (each look-up is one static statement
// text) and its values: no hashing or comparing of the whole text per alarm.
// The key is written into one buffer of the thread that is used again, so a
// look-up served from memory makes no text of its own; whole numbers go in
// as they are, not as digits.
const QString& CacheKey(const char* text, const QVariantList& params)
{
    thread_local QString key;
    key.resize(0);
    const quint64 address = quintptr(text);
    for (int shift = 0; shift < 64; shift += 16)
        key.append(QChar(char16_t(address >> shift)));
    for (const QVariant& v : params) {
        if (v.typeId() == QMetaType::Int) {
            const quint32 n = quint32(v.toInt());
            key.append(u'i').append(QChar(char16_t(n))).append(QChar(char16_t(n >> 16)));
        } else {
            key.append(u's').append(v.toString()).append(QChar(0x1F));
        }
    }
    return key;
}

std::shared_ptr<const DataSet> CachedRows(const char* text, const QVariantList& params)
{
    thread_local TLookupCache cache;
    const auto now = std::chrono::steady_clock::now();
    if (now - cache.Loaded >= LookupLifetime) {
        cache.Rows.clear();
        cache.Loaded = now;
    }
    if (auto it = cache.Rows.constFind(CacheKey(text, params)); it != cache.Rows.cend())
        return *it;
    const QString key = CacheKey(text, params); // its own copy, kept by the cache
    auto rows = std::make_shared<const DataSet>(AlarmRows(
        AlarmConnection(&TDMConnect::connTrap), SqlStatement(QString::fromUtf8(text), params)));
    cache.Rows.insert(key, rows);
    return rows;
}

// The first row of a look-up, or nothing when it fails or finds none.
std::shared_ptr<const DataSet> FirstRow(const char* text, const QVariantList& params)
{
    try {
        std::shared_ptr<const DataSet> rows = CachedRows(text, params);
        if (rows->IsEmpty())
            return nullptr;
        return rows;
    } catch (const std::exception& e) {
        LogException(e, NoticeSource);
        return nullptr;
    }
}

} // namespace

TAlarmTexts ComposeAlarmText(const TAlarmEvent& alarm)
{
    // The pieces are joined once into room made for them all: appending
    // them one by one regrows each text several times per notice.
    QString name, room, model, moduleCn, moduleEn, stateCn, stateEn;
    bool device = false, module = false, state = false;
    if (alarm.StationId > 0) {
        if (auto row =
                FirstRow("select d.name as name, d.model as model, s.SubAreaName as room from "
                         "Devicestation d "
                         "left join nm_SubArea s on s.SubAreaId = d.parentid where d.id = ?",
                         {alarm.StationId})) {
            device = true;
            name = row->Text("name");
            room = row->Text("room");
            model = row->Text("model");
        }
    }
    if (alarm.ModuleIndex > 0) {
        if (auto row = FirstRow("select mdname, mdnamee from moduleinfo "
                                "where StationID = ? and mdINDEX = ? and tablename = ?",
                                {alarm.StationId, alarm.ModuleIndex, alarm.TableName})) {
            module = true;
            moduleCn = row->Text("mdname");
            moduleEn = row->Text("mdnamee");
        }
    } else if (!alarm.Oid.isEmpty()) {
        if (auto row = FirstRow("select LALBEL, LALBELe from mibp where OID = ?", {alarm.Oid})) {
            module = true;
            moduleCn = row->Text("LALBEL");
            moduleEn = row->Text("LALBELe");
        }
    }
    if (alarm.AlarmState > 0) {
        if (auto row = FirstRow("select lalbel, lalbele from AlarmValueTb where id = ?",
                                {alarm.AlarmState})) {
            state = true;
            stateCn = row->Text("lalbel");
            stateEn = row->Text("lalbele");
        }
    }
    const bool value = !alarm.ValueText.isEmpty();
    const QString time = AlarmRowTime(alarm.Time);
    const qsizetype length = 24 + name.size() + room.size() + model.size() + moduleCn.size() +
                             moduleEn.size() + stateCn.size() + stateEn.size() +
                             alarm.LabelCn.size() + alarm.LabelEn.size() + alarm.ValueText.size() +
                             alarm.Unit.size() + time.size();
    TAlarmTexts t;
    for (QString* text : {&t.Sms, &t.Chinese, &t.English})
        text->reserve(length);
    if (device) {
        t.Sms.append(room).append(u',').append(name).append(u'(').append(model).append(
            QStringView(u"),"));
        t.Chinese.append(name).append(u',');
        t.English.append(name).append(u',');
    }
    if (module) {
        t.Sms.append(moduleCn).append(u',');
        t.Chinese.append(moduleCn).append(u',');
        t.English.append(moduleEn).append(u',');
    }
    if (state) {
        t.Sms.append(alarm.LabelCn).append(u',').append(stateCn).append(u',');
        t.Chinese.append(alarm.LabelCn).append(u',').append(stateCn);
        t.English.append(alarm.LabelEn).append(u',').append(stateEn);
    }
    if (value) {
        t.Sms.append(alarm.ValueText).append(u' ').append(alarm.Unit);
        t.Chinese.append(u',').append(alarm.ValueText).append(u' ').append(alarm.Unit);
        t.English.append(u',').append(alarm.ValueText).append(u' ').append(ShownUnit(alarm.Unit));
    }
    for (QString* text : {&t.Sms, &t.Chinese, &t.English})
        text->append(u',').append(time);
    return t;
}

bool BuildAlarmNotice(const TAlarmEvent& alarm, TTrapList& list, bool holds)
{
    if (!holds) {
        try {
            TDbConnection& conn = AlarmConnection(&TDMConnect::connTrap);
            const DataSet rows = AlarmRows(
                conn,
                SqlStatement("select c.ID from currentAlarmTb c "
                             "inner join AlarmValueTb a on c.currentAlarmType = a.id "
                             "where c.StationID = ? and c.mdindex = ? and c.currentAlarmType = ? "
                             "and (c.currentAlarmOID is null or c.currentAlarmOID = ?) "
                             "order by c.ID",
                             {alarm.StationId, alarm.ModuleIndex, alarm.AlarmState,
                              ObjectOidOf(alarm.Oid)}));
            if (rows.IsEmpty())
                return false;
        } catch (const std::exception& e) {
            LogException(e, NoticeSource);
            return false;
        }
    }

    TTrapData notice;
    static_cast<TAlarmEvent&>(notice) = alarm;
    const TAlarmTexts texts = ComposeAlarmText(alarm);
    notice.LineCn = texts.Chinese;
    notice.LineEn = texts.English;

    try {
        DataSet rows = *CachedRows(
            "select OpePhone, PhoneType, OpeTrueName from m_Module_Alarm where Stationid = ? and "
            "Moduleid = ? and coalesce(TableName, '') = ? and AlarmState = ?",
            {alarm.StationId, alarm.ModuleIndex, alarm.TableName, alarm.AlarmState});
        for (rows.First(); !rows.Eof(); rows.Next())
            notice.Recipients.append({rows.Text("OpePhone"), rows.Text("OpeTrueName"),
                                      rows.Int("PhoneType"), texts.Sms});
    } catch (const std::exception& e) {
        // The line still reaches the operator; only the messages are lost.
        LogException(e, NoticeSource);
    }
    list.Append(std::move(notice));
    return true;
}

void SendAlarmSMS(const TTrapData& notice, ISmsSender* sender)
{
    if (!SMSEnabled || !sender)
        return;
    SMSIdle = false;
    for (const TRecPhone& r : notice.Recipients) {
        try {
            sender->sendSMSTo(r.Name, r.Phone, r.MessageText, r.PhoneType);
        } catch (const std::exception& e) {
            LogException(e, QStringLiteral("uFunction.sendSMS"));
        }
    }
    SMSIdle = true;
}

void ProcessTrapList(IAlarmLineSink& lines, ISmsSender* sender, TTrapList& list)
{
    const auto entries = list.TakeNew();
    // The lines of every new notice go to the window in one piece; a burst
    // of alarms (a head-end falling silent) would otherwise cost it one
    // update per line.
    QList<TAlarmLine> told;
    told.reserve(qsizetype(entries.size()));
    for (const auto& entry : entries)
        told.append({entry->LineCn, entry->LineEn, true});
    if (!told.isEmpty())
        lines.AddAlarmLines(told);
    for (const auto& entry : entries) {
        SendAlarmSMS(*entry, sender);
        list.MarkHandled(entry);
    }
    list.RemoveHandled();
}
