#include "engine/model/saved.h"

#include "base/json_record.h"

// The format of the saved state. Keys and their order are fixed: states written by earlier versions must
// read.
namespace quilm::json {

using namespace engine;

// clang-format off
template <>
constexpr auto kForm<ContactNumber> = array_of(&ContactNumber::number, &ContactNumber::label);

template <>
constexpr auto kForm<Contact> = record("Contact",
    field("id", &Contact::id),
    field("n", &Contact::n),
    field("p", &Contact::p),
    field("ph", &Contact::ph));

template <>
constexpr auto kForm<ContactBook> = wrapper_of(&ContactBook::all);

template <>
constexpr auto kForm<CallRow> = record("CallRow",
    field("id", &CallRow::id),
    field("num", &CallRow::num),
    field("name", &CallRow::name),
    field("kind", &CallRow::kind),
    field("ts", &CallRow::ts),
    field("dur", &CallRow::dur),
    field("sim", &CallRow::sim));

template <>
constexpr auto kForm<TextStatus> = one_of("Received", "Sending", "Sent", "Failed");

template <>
constexpr auto kForm<Text> = record("Text",
    field("id", &Text::id),
    field("peer", &Text::peer),
    field("name", &Text::name),
    field("body", &Text::body),
    field("date", &Text::date),
    field("incoming", &Text::incoming),
    field("status", &Text::status),
    field("error", &Text::error),
    field("bridge_id", &Text::bridge_id),
    field("sim", &Text::sim),
    field("delivered", &Text::delivered),
    field("live_id", &Text::live_id));

template <>
constexpr auto kForm<PendingMissed> = record("PendingMissed",
    field("id", &PendingMissed::id),
    field("peer", &PendingMissed::peer));

template <>
constexpr auto kForm<SeenLive> = record("SeenLive",
    field("id", &SeenLive::id),
    field("peer", &SeenLive::peer),
    defaulted("age", &SeenLive::age));

template <>
constexpr auto kForm<CallSeenMark> = record("CallSeenMark",
    defaulted("ts", &CallSeenMark::ts),
    defaulted("up_row", &CallSeenMark::up_row),
    defaulted("lids", &CallSeenMark::lids),
    defaulted("op", &CallSeenMark::op));

template <>
constexpr auto kForm<HiddenText> = record("HiddenText",
    field("row", &HiddenText::row),
    field("peer", &HiddenText::peer),
    field("words", &HiddenText::words),
    field("date", &HiddenText::date),
    field("incoming", &HiddenText::incoming));

template <>
constexpr auto kForm<HiddenThread> = record("HiddenThread",
    field("peer", &HiddenThread::peer),
    field("up_to", &HiddenThread::up_to),
    field("up_to_row", &HiddenThread::up_to_row));

template <>
constexpr auto kForm<Hidden> = record("Hidden",
    defaulted("texts", &Hidden::texts),
    defaulted("threads", &Hidden::threads),
    defaulted("rows", &Hidden::rows));

template <>
constexpr auto kForm<Live> = record("Live",
    field("id", &Live::id),
    field("num", &Live::num),
    field("fp", &Live::fp),
    field("ts", &Live::ts),
    field("out", &Live::out));

template <>
constexpr auto kForm<gone::Row> = record("Row",
    field("b", &gone::Row::b),
    field("ts", &gone::Row::ts),
    field("out", &gone::Row::out),
    field("id", &gone::Row::id),
    field("num", &gone::Row::num),
    field("fp", &gone::Row::fp));

template <>
constexpr auto kForm<gone::Names> = wrapper_of(&gone::Names::keys);

template <>
constexpr auto kForm<gone::Cut> = record("Cut",
    field("peer", &gone::Cut::peer),
    field("row", &gone::Cut::row),
    field("ts", &gone::Cut::ts),
    field("old", &gone::Cut::old));

template <>
constexpr auto kForm<Gone> = one_of("Row", "Live", "Names", "Cut");

template <>
constexpr auto kForm<Outbox::Item> = record("Item",
    field("n", &Outbox::Item::n),
    field("gone", &Outbox::Item::gone),
    field("at", &Outbox::Item::at));

template <>
constexpr auto kForm<Outbox> = record("Outbox",
    defaulted("hides", &Outbox::hides),
    defaulted("reads", &Outbox::reads),
    defaulted("next_n", &Outbox::next_n));

template <>
constexpr auto kForm<RowRef> = array_of(&RowRef::b, &RowRef::ts, &RowRef::out);

template <>
constexpr auto kForm<target::Rows> = wrapper_of(&target::Rows::rows);

template <>
constexpr auto kForm<target::Lives> = wrapper_of(&target::Lives::texts);

template <>
constexpr auto kForm<target::Thread> = record("Thread",
    field("peer", &target::Thread::peer),
    field("row", &target::Thread::row),
    field("ts", &target::Thread::ts));

template <>
constexpr auto kForm<Target> = one_of("Rows", "Live", "Thread");

template <>
constexpr auto kForm<DeleteQueue::Op> = record("Op",
    field("op", &DeleteQueue::Op::op),
    field("what", &DeleteQueue::Op::what),
    field("at", &DeleteQueue::Op::at));

template <>
constexpr auto kForm<DeleteQueue> = record("DeleteQueue",
    defaulted("ops", &DeleteQueue::ops));

template <>
constexpr auto kForm<Stores> = record("Stores",
    field("contacts", &Stores::contacts),
    field("contacts_v", &Stores::contacts_v),
    field("me", &Stores::me),
    field("calls", &Stores::calls),
    field("calls_v", &Stores::calls_v),
    field("texts", &Stores::texts),
    field("smslog_v", &Stores::smslog_v),
    field("unread", &Stores::unread),
    defaulted("calls_seen_init", &Stores::calls_seen_init),
    defaulted("calls_seen_offered", &Stores::calls_seen_offered),
    defaulted("unseen_missed", &Stores::unseen_missed),
    defaulted("pending_missed", &Stores::pending_missed),
    defaulted("seen_live", &Stores::seen_live),
    defaulted("remote_calls_seen", &Stores::remote_calls_seen),
    defaulted("pending_calls_seen_out", &Stores::pending_calls_seen_out),
    defaulted("missed_badge_off", &Stores::missed_badge_off),
    defaulted("calls_floor_ts", &Stores::calls_floor_ts),
    defaulted("calls_floor_row", &Stores::calls_floor_row),
    defaulted("cc", &Stores::cc),
    defaulted("sms_state_offered", &Stores::sms_state_offered),
    defaulted("unseen", &Stores::unseen),
    defaulted("hidden", &Stores::hidden),
    defaulted("state_out", &Stores::state_out),
    defaulted("sms_del_offered", &Stores::sms_del_offered),
    defaulted("del_out", &Stores::del_out),
    defaulted("sms_del_refused", &Stores::sms_del_refused));

template <>
constexpr auto kForm<core::LanPeer> = array_of(&core::LanPeer::host, &core::LanPeer::port);

template <>
constexpr auto kForm<OpenCall> = record("OpenCall",
    field("id", &OpenCall::id),
    field("number", &OpenCall::number),
    field("outgoing", &OpenCall::outgoing),
    field("started", &OpenCall::started),
    field("answered_at", &OpenCall::answered_at),
    defaulted("bye", &OpenCall::bye));

template <>
constexpr auto kForm<Saved> = record("Saved",
    field("static_priv", &Saved::static_priv),
    field("bridge_pub", &Saved::bridge_pub),
    field("stores", &Saved::stores),
    field("lan_last", &Saved::lan_last),
    field("lan_net", &Saved::lan_net),
    field("ble", &Saved::ble),
    field("open_call", &Saved::open_call),
    field("call_sim", &Saved::call_sim));
// clang-format on

}  // namespace quilm::json

namespace quilm::engine {

std::string Saved::to_json() const {
    return json::write_record(*this);
}

Result<Saved> Saved::from_json(std::string_view text) {
    return json::read_record<Saved>(text);
}

std::string contacts_text(const ContactBook& contacts) {
    return json::write_record(contacts);
}

}  // namespace quilm::engine
