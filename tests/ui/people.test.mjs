import assert from "node:assert/strict";
import { test } from "node:test";

import { load } from "./load.mjs";

const { sameNum, keyOf, isNumber, dialable, Directory, callRows, searchThreads, S, viewChanged } = await load(
  "lib/numbers",
  "lib/directory",
  "pages/call_history",
  "pages/messages",
  "frame/state",
  "frame/kept_views",
);

const contact = (n, ...numbers) => ({ id: n, n, p: numbers.map((number) => [number, ""]) });
const contacts = new Directory([
  contact("Zoe", "+1 415 555 0100", "020 7946 0018"),
  contact("anna", "(415) 555-0100"),
  contact("Émile", "555 0199"),
  contact("Room 79", ""),
]);
const names = (found) => found.map((entry) => entry.n);

test("matches long numbers by their last nine digits and short ones whole", () => {
  for (const [a, b, same] of [
    ["+1 415 555 0100", "(415) 555-0100", true],
    ["+14155550100", "415 555 0100", true],
    ["0123456789", "٠١٢٣٤٥٦٧٨٩", true],
    ["123456789", "0123456789", true],
    ["123456789", "12345678", false],
    ["+1415555010x", "4155550100", false],
    ["٠٩١٢٣٤٥٦٧٨٩", "+98 ۹۱۲ ۳۴۵ ۶۷۸۹", true],
    ["5550100", "15550100", false],
    ["123", "123", true],
    ["123", "0123", false],
    ["", "", false],
    ["Bank", "Shop", false],
  ]) {
    assert.equal(sameNum(a, b), same, `${a} and ${b}`);
  }
  assert.deepEqual(["0044 20", "+44 20", "٤٤٢٠", "020"].map(keyOf), ["4420", "4420", "4420", "20"]);
});

test("does not take a sender's name for a number", () => {
  assert.deepEqual(["Bank", "Bank24", "بانک۲۴", "+", "+1 (415) 555", "۱۲۳"].filter(isNumber), [
    "+1 (415) 555",
    "۱۲۳",
  ]);
  assert.equal(dialable("+1 (415) 555-x#*۱"), "+1 415 555#*۱");
});

test("gives a shared number to the first contact, and an empty one to nobody", () => {
  assert.equal(contacts.nameOf("4155550100"), "Zoe");
  assert.equal(contacts.nameOf("+44 20 7946 0018"), "Zoe");
  assert.equal(contacts.nameOf(""), undefined);
  // Short numbers match whole, leading zeros and all, in any script.
  const short = new Directory([contact("Short", "0123", "١٢٣٤")]);
  assert.deepEqual(
    ["123", "0123", "1234", "01234"].map((number) => short.nameOf(number)),
    [undefined, "Short", "Short", undefined],
  );
});

test("finds contacts by name or digits, in the language's order", () => {
  assert.deepEqual(names(contacts.search("")), ["anna", "Émile", "Room 79", "Zoe"]);
  assert.deepEqual(names(contacts.search(" AN ")), ["anna"]);
  assert.deepEqual(names(contacts.search("79")), ["Room 79", "Zoe"]);
  assert.deepEqual(
    contacts.suggest("zo").map((entry) => entry.number),
    ["+1 415 555 0100", "020 7946 0018"],
  );
  assert.deepEqual(contacts.suggest(" "), []);
});

test("suggests on the keypad a number that starts with the digits before one that contains them", () => {
  const suggested = ["555", "7946", "5", "**"].map((typed) => contacts.dialMatch(typed)?.number);
  assert.deepEqual(suggested, ["555 0199", "020 7946 0018", undefined, undefined]);
});

test("joins a day's repeated calls of one kind, and filters before joining", () => {
  const call = (id, num, type, day = 4) => ({
    id,
    num,
    type,
    missed: type === 3,
    ts: +new Date(2025, 2, day, 12),
  });
  const calls = [
    call("a", "+442079460018", 3),
    call("b", "02079460018", 3),
    call("c", "02079460018", 1),
    call("d", "02079460018", 3),
    call("e", "02079460018", 3, 3),
    call("f", "", 1, 3),
    call("g", "", 1, 3),
  ];
  const rows = (search, missedOnly = false) =>
    callRows(calls, contacts, { search, missedOnly })
      .map((run) => run.map(({ id }) => id).join(""))
      .join(" ");
  assert.equal(rows(""), "ab c d e f g");
  assert.equal(rows("zoe", true), "abd e");
  assert.equal(rows("+44"), "a");
  assert.equal(rows("x44"), "");
});

test("finds conversations by name, newest text or digits", () => {
  const threads = [
    { peer: "+14155550100", name: "Mia", last: "See you" },
    { peer: "Bank", name: null, last: "Hello Mia" },
  ];
  const found = (text) => searchThreads(threads, text).map((row) => row.peer);
  assert.deepEqual(found("MIA"), ["+14155550100", "Bank"]);
  assert.deepEqual(found("ban"), ["Bank"]);
  assert.deepEqual(found("۵۵"), ["+14155550100"]);
});

test("closes the card of a contact that has gone, and does not open it when the contact returns", () => {
  const [zoe, anna] = [contact("Zoe", "+1 415 555 0100"), contact("anna", "555 0199")];
  Object.assign(S, { tab: "contacts", contactSel: "Zoe" });
  viewChanged("contacts", [anna, zoe]);
  assert.equal(S.contactSel, "Zoe");
  viewChanged("contacts", [anna]);
  assert.equal(S.contactSel, null);
  viewChanged("contacts", [anna, zoe]);
  assert.equal(S.contactSel, null);
});
