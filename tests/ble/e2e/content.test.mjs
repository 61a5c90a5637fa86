import assert from "node:assert/strict";

import { pairedOverBluetooth, story } from "../../e2e/support/index.mjs";

const ADA = "+14155550100";
const VALUE_SIZE = 185 - 3;

story("a long text and a contact list cross in values no larger than the MTU allows", async (scope) => {
  const { bluetooth, page, phone, program } = await pairedOverBluetooth(scope);
  await program.logged(/connected: mtu 185, value size 182$/);
  const sizes = {
    written: () => bluetooth.all("written", { on: "control" }).map(({ value }) => value.length / 2),
    notified: () => phone.reports.filter(({ ev }) => ev === "ble_control").map(({ hex }) => hex.length / 2),
  };
  const counted = { written: sizes.written().length, notified: sizes.notified().length };

  const incoming = `Ünïcödé 🚲 ${"The ferry leaves at nine, the bus at ten. ".repeat(40)}end.`;
  await phone.order("text", { from: ADA, body: incoming });
  await page.openTab("messages");
  await page.click(".row", "Ada Lindqvist");
  await page.see(".msg.in:last-child", "end.");
  assert.equal((await page.texts(".msg.in:last-child .bubble"))[0], incoming);

  const outgoing = `Σ ${"A table for two at eight, by the window. ".repeat(25)}done.`;
  await page.fill("#body", outgoing);
  await page.press("Enter");
  assert.equal((await phone.received("send_sms", { to: ADA })).body, outgoing);
  await page.click(".back");

  const contacts = Array.from({ length: 300 }, (_, i) => ({
    id: String(i + 1),
    n: `Contact ${String(i + 1).padStart(3, "0")} Ödegaard-Nakamura`,
    p: [[`+1415556${String(i).padStart(4, "0")}`, "mobile"]],
  }));
  await phone.order("load", { contacts });
  await page.view("contacts", (shown) => shown.length === contacts.length);
  await page.openTab("contacts");
  await page.see(".row", "Contact 001 Ödegaard-Nakamura");

  for (const [way, all] of Object.entries(sizes)) {
    const these = all().slice(counted[way]);
    assert(these.length > 20, `only ${these.length} values were ${way}`);
    assert(Math.max(...these) <= VALUE_SIZE, `a value of ${Math.max(...these)} bytes was ${way}`);
  }
});
