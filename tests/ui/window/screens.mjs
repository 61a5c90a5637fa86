// Every screen, sheet and overlay of the window, each brought up as a user and the phone would.
import { readFileSync } from "node:fs";
import { join } from "node:path";

import { Phone, ROOT, typeCode } from "../../e2e/support/index.mjs";

export const LANGUAGES = ["en", "fa", "ar", "ur", "tr", "zh", "id"];
export const RTL = ["fa", "ar", "ur"];

/** The texts of each language, by key. */
export const TEXTS = Object.fromEntries(
  LANGUAGES.map((code) => [code, JSON.parse(readFileSync(join(ROOT, `ui/locales/${code}.json`), "utf8"))]),
);

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

export const LONG_NAME = "Maximiliana Alexandrina Featherstonehaugh-Worthington";
const PEOPLE = [
  ["Ada Lindqvist", true],
  ["Bruno Okafor", true],
  [LONG_NAME, false],
  ["Dalia Haddad", true],
  ["Émile Moreau", false],
  ["Farid Rahimi", true],
  ["نسرین حسینی", false],
  ["Hana Sato", true],
  ["王小明", true],
  ["Jonas Berg", false],
  ["Kiri Walker", true],
  ["Leila García", true],
];
const numberOf = (person) => `+1415555${String(100 + person).padStart(4, "0")}`;
const LONG = numberOf(2);
const BANK = "Bank24";
const STRANGER = "+14155550177";
const FRESH_CODE = "YAAD6ERC";
const LONG_FILE = "Quarterly planning notes for the northern region, final version (revised twice).pdf";
const HOTSPOT = "DIRECT-q7-Robin's phone";
// An address that nothing answers, so that the computer waits to be put on the phone's own Wi-Fi.
const NOWHERE = "192.0.2.1";

/** The phone's own names of its wireless-debugging setting and pairing button. */
const ADB_LABELS = {
  en: ["Wireless debugging", "Pair device with QR code"],
  fa: ["اشکال‌زدایی بی‌سیم", "مرتبط کردن دستگاه با رمزینه پاسخ سریع"],
  ar: ["تصحيح الأخطاء اللاسلكي", "إقران الجهاز باستخدام رمز الاستجابة السريعة"],
  ur: ["وائرلیس ڈیبگنگ", "QR کوڈ کے ساتھ آلہ کا جوڑا بنائیں"],
  tr: ["Kablosuz hata ayıklama", "Cihazı QR koduyla eşle"],
  zh: ["无线调试", "使用二维码配对设备"],
  id: ["Debugging nirkabel", "Sambungkan perangkat dengan kode QR"],
};

/** What the phone holds: a long name, names in other scripts, a sender that takes no reply. */
export function phoneData(now = Date.now()) {
  const contacts = PEOPLE.map(([n, photo], person) => ({
    id: String(person + 1),
    n,
    p: [[numberOf(person), "Mobile"], ...(n === LONG_NAME ? [["+442079460958", "Work"]] : [])],
    photo,
  }));
  const text = (num, out, ago, body) => ({ num, out, ts: now - ago, body });
  const call = (num, type, ago, dur = 0) => ({ num, type, ts: now - ago, dur });
  return {
    contacts,
    me: { n: "Robin Vale", p: [["+14155550199", "Mobile"]], photo: true },
    texts: [
      text(numberOf(6), false, 6 * DAY, "سلام، فردا می‌بینمت"),
      text(numberOf(8), false, 3 * DAY, "明天见！带上照片。"),
      text(BANK, false, DAY, "Your verification code is 482913. It expires in 10 minutes."),
      text(LONG, false, 3 * HOUR, "Could you pick up bread, two lemons and something for the weekend?"),
      text(LONG, true, 2 * HOUR, "Will do 🍋"),
      text(numberOf(1), false, 40 * MINUTE, "On my way, ten minutes."),
      text(numberOf(0), false, 25 * MINUTE, "Are we still on for dinner tonight?"),
      text(numberOf(0), true, 22 * MINUTE, "Yes! Seven o'clock at the usual place?"),
      text(numberOf(0), false, 20 * MINUTE, "Perfect, I'll book a table by the window 🎉"),
    ],
    calls: [
      call(numberOf(3), 2, 3 * DAY, 640),
      call(STRANGER, 3, DAY),
      call(LONG, 3, 5 * HOUR),
      call(numberOf(1), 1, 2 * HOUR, 95),
      call(numberOf(0), 2, HOUR, 212),
    ],
  };
}

// No files, so that the browser shows an empty list too.
const LIBRARY = { photos: 30, videos: 6 };

export async function startPhone(scope) {
  const phone = await Phone.start(scope);
  await phone.order("load", phoneData());
  await phone.order("library", LIBRARY);
  return phone;
}

/** Switches the language with the window's own selector, on the pairing screen or in the settings. */
export async function chooseLanguage(page, code) {
  if (!(await page.raw.$(".langbar"))) {
    await page.openTab("settings");
  }
  await page.raw.select("select[data-langs]", code);
  await page.until((code) => document.documentElement.lang === code, code);
}

const scrollToEnd = (page, selector) =>
  page.raw.$eval(selector, (element) => element.scrollTo({ top: element.scrollHeight }));

/** Clicks a row of a list. A row far down is not laid out, or shown, until it has been scrolled to. */
async function openRow(page, text) {
  await page.raw.evaluate((text) => {
    const rows = [...document.querySelectorAll(".row")];
    rows.find((row) => row.textContent.includes(text))?.scrollIntoView({ block: "center" });
  }, text);
  await page.click(".row", text);
}

/**
 * Visits the pairing screens in each language, calling `look` with the name of each, and pairs at the end.
 * What the phone answers cannot be undone, so each answer is looked at in every language in turn.
 */
export async function visitPairing({ page, phone }, languages, look) {
  const outdated = phone.code;
  await phone.order("code", { code: FRESH_CODE });
  for (const code of languages) {
    await chooseLanguage(page, code);
    await look("pairing", code);
    await page.fill("#code", "QX1O-7");
    await page.see("#code-note");
    await look("pairing-bad-code", code);
    await page.fill("#code", "");
    await page.gone("#code-note");
  }

  await typeCode(page, outdated);
  await page.see(".err");
  for (const code of languages) {
    await chooseLanguage(page, code);
    await look("pairing-wrong-code", code);
  }

  // The phone is gone from the network, so the code finds nobody.
  await phone.order("full");
  await phone.order("away");
  await typeCode(page, FRESH_CODE);
  await page.view("link", { pair_error: "no phone for the code" });
  for (const code of languages) {
    await chooseLanguage(page, code);
    await look("pairing-no-phone", code);
  }
  // A pasted invite names the phone's addresses, so the screen can say why they cannot be reached.
  await phone.order("invite");
  const { text: invite } = await phone.report("invite");
  await page.invoke("command", { cmd: { cmd: "pair_text", text: invite } });
  await page.see("[role=status].warn");
  for (const code of languages) {
    await chooseLanguage(page, code);
    await look("pairing-not-found", code);
  }
  await phone.order("back");
  await page.see("#pair-replace");
  for (const code of languages) {
    await chooseLanguage(page, code);
    await look("pairing-replace", code);
  }
  await page.click("#pair-replace");
  await phone.report("paired");
  await phone.order("full", { on: false });
  await page.view("link", { serving: true });
  await page.see(".tabbar");
}

async function calls({ page }, look) {
  await page.openTab("calls");
  await page.see(".row");
  await look("calls");
  await page.click("[data-filter=missed]");
  await page.see("[data-filter=missed][aria-pressed=true]");
  await look("calls-missed");
  await page.click("[data-filter=all]");
  await openRow(page, LONG_NAME);
  await page.see(".profile .nrow");
  await look("calls-person");
  await page.click(".back");
  await page.gone(".profile");
  await page.fill("#q", "zzz");
  await page.see(".empty");
  await look("calls-none-found");
  await page.fill("#q", "");
  await page.see(".row");
}

async function contacts({ page }, look) {
  await page.openTab("contacts");
  await page.see(".row");
  await look("contacts");
  await openRow(page, LONG_NAME);
  await page.see(".profile .nrow");
  await look("contact");
  await page.click(".back");
  await page.gone(".profile");
}

async function keypad({ page }, look) {
  await page.openTab("keypad");
  await look("keypad");
  await page.fill("#num", LONG);
  await page.see("#usematch");
  await look("keypad-match");
  await page.fill("#num", "");
  await page.gone("#bksp");
}

async function messages({ page, phone }, look) {
  await page.openTab("messages");
  await page.see(".row");
  await look("messages");

  await openRow(page, "Ada Lindqvist");
  await page.see(".msg");
  await look("conversation");
  await page.click("#emojibtn");
  await page.see("#emojipanel [data-emoji]");
  await look("conversation-emoji");
  await page.click("#emojibtn");
  await page.gone("#emojipanel");
  await page.hover(".msg.out");
  await page.click(".msg.out .delmsg");
  await page.see("#sheet [data-ok]");
  await look("delete-text");
  await page.press("Escape");
  await page.gone("#sheet");
  await page.click("#delconv");
  await page.see("#sheet [data-ok]");
  await look("delete-conversation");
  await page.press("Escape");
  await page.gone("#sheet");

  await phone.order("on_send", { fail: "no_service" });
  await page.fill("#body", "Shall I bring the photos from the trip?");
  await page.press("Enter");
  await page.see(".msg.fail [data-retry]");
  await look("conversation-not-sent");
  await phone.order("on_send");
  await page.hover(".msg.fail");
  await page.click(".msg.fail .delmsg");
  await page.click("#sheet [data-ok]");
  await page.gone(".msg.fail");
  await page.click(".back");

  await openRow(page, BANK);
  await page.see(".composer.off");
  await page.click("[data-otp]");
  await page.see(".toast");
  await look("toast-copied");
  await page.click(".back");

  await openRow(page, LONG_NAME);
  await page.see(".msg");
  await look("conversation-long-name");
  await page.click(".back");

  await page.fill("#q", "zzz");
  await page.see(".empty");
  await look("messages-none-found");
  await page.fill("#q", "");

  await page.click("#newmsg");
  await page.see("#sheet input");
  await page.type("Ma");
  await page.see("#sugg button");
  await look("new-message");
  await page.press("Escape");
  await page.gone("#sheet");
}

async function call({ page, phone }, look) {
  await phone.order("ring", { num: LONG });
  await page.see("#call #accept");
  await look("call-ringing");
  await page.click("#accept");
  await page.see("#call #hang");
  await look("call");
  await page.click("#kp");
  await page.see("#call .mini");
  await look("call-keypad");
  await page.click("#kp");
  await phone.order("end_call", { ask: 1 });
  await page.see("#call #hno");
  await look("call-heard");
  await page.click("#hno");
  await page.gone("#call");

  await phone.order("on_dial", { fail: "another call is active" });
  await page.openTab("keypad");
  await page.fill("#num", STRANGER);
  await page.click("#docall");
  await page.see("#call .warn");
  await look("call-failed");
  await page.gone("#call");
  await phone.order("on_dial");
  await page.fill("#num", "");
}

async function files({ page, phone }, look) {
  await page.openTab("files");
  await page.see("#fdrop");
  await look("files");

  const offer = [
    { name: LONG_FILE, size: 3_400_000 },
    { name: "IMG_2041.jpg", size: 2_100_000 },
    { name: "Holiday.zip", size: 18_000_000 },
  ];
  await phone.order("offer", { files: offer });
  await page.see("#fyes");
  await look("files-offer");
  await phone.order("file_pause");
  await page.click("#fyes");
  await page.see(".fcard .fhint");
  await look("files-paused");
  await phone.order("file_pause", { on: false });
  await page.see("#fok");
  await look("files-received");
  await page.click("#fok");
  await page.gone("#fok");

  await phone.order("offer", { files: [{ name: "Receipts 2024.zip", size: 1_200_000 }] });
  await phone.order("file_pause");
  await page.click("#fyes");
  await page.see(".fcard .fhint");
  await phone.order("file_end", { err: "net" });
  await page.see(".fcard.bad");
  await phone.order("file_pause", { on: false });
  await look("files-failed");
  await page.click("#fok");
  await page.gone("#fok");

  // The second file holds half-way, so the first is in and the rest is to come.
  await phone.order("offer", {
    files: [
      { name: "IMG_2042.jpg", size: 4_200_000 },
      { name: "Trip to the coast.mp4", size: 64_000_000 },
      { name: LONG_FILE, size: 900_000 },
    ],
  });
  const [, held] = phone.reports.findLast(({ ev }) => ev === "offered").files;
  await phone.order("file_fault", { kind: "stall", match: { op: "get", id: held.id } });
  await page.click("#fyes");
  await page.view(
    "files",
    (files) => files?.stage === "moving" && files.moved > 0 && files.moved < files.total,
  );
  await page.until(() => document.querySelector(".fcard .fmeta")?.textContent.trim());
  await look("files-moving");
  await page.click("#fstop");
  await page.gone(".fcard");

  await phone.order("file_where", { set: { ssid: HOTSPOT, pass: "m3k9-x2pw-7hqa", ip: [NOWHERE] } });
  await phone.order("offer", { files: [{ name: "Boarding pass.pdf", size: 240_000 }] });
  await page.click("#fyes");
  await page.see(".fjoin");
  await look("files-join");
  await page.click("#fstop");
  await page.gone(".fcard");
  await phone.order("file_where");

  await page.click("#phopen");
  await page.see(".pcell");
  await look("phone-photos");
  await page.click("#plist [data-i]");
  await page.click("#plist [data-i]:nth-child(2)");
  await page.see("#psave");
  await look("phone-photos-picked");
  await page.click("#pclear");
  await page.gone("#psave");
  await page.click("[data-kind=video]");
  await page.see(".pdur");
  await look("phone-videos");
  await page.click("[data-kind=file]");
  await page.see(".pempty");
  await look("phone-files-empty");
  await page.click("[data-kind=photo]");
  await page.see(".pcell");
  await page.click(".back");
  await page.see("#fdrop");
}

async function settings({ page }, look) {
  await page.openTab("settings");
  await page.see(".hdrcard");
  await look("settings");
  await page.click("#showlog");
  await page.see("pre.log");
  await scrollToEnd(page, ".page");
  await look("settings-log");
  await page.click("#forget");
  await page.see("#sheet [data-ok]");
  await look("forget-question");
  await page.press("Escape");
  await page.gone("#sheet");
}

async function logRelay({ page, phone }, look) {
  await phone.order("ask_log");
  await page.see("#lg-yes");
  await look("log-relay-asked");
  await phone.order("log_wait");
  await page.click("#lg-yes");
  await page.see("#sheet .lgplaces");
  await look("log-relay-sending");
  await phone.order("log_go");
  await page.see("#lg-close");
  await look("log-relay-done");
  await page.click("#lg-close");
  await page.gone("#sheet");

  await phone.order("on_log", { done: { ok: false, why: "server" } });
  await phone.order("ask_log");
  await page.click("#lg-yes");
  await page.see("#lg-file");
  await look("log-relay-failed");
  await page.click("#lg-close");
  await page.gone("#sheet");
  await phone.order("on_log", { done: { ok: true, code: "K7Q2" } });
}

async function wirelessDebugging({ page, phone }, look, code) {
  const [wd, text] = ADB_LABELS[code];
  const qr = "WIFI:T:ADB;S:studio-9x4k2;P:582913;;";
  await phone.order("send", { message: { t: "adb_qr", id: "q1", qr, wd, text } });
  await page.see(".qrsheet");
  await look("wireless-debugging");
  await phone.order("send", { message: { t: "adb_qr_end", id: "q1", ok: true } });
  await page.see(".qrsheet.done");
  await look("wireless-debugging-paired");
  await page.click("#qrclose");
  await page.gone(".qrsheet");
}

async function notices({ page, phone }, look, code) {
  await page.openTab("calls");
  await phone.order("text", { from: LONG, body: "Running late, the bus broke down near the bridge 🚌" });
  await page.see(".toast", LONG_NAME);
  await look("toast-new-text");
  await phone.order("serve", { ok: false });
  await page.see(".chip", TEXTS[code].gate_waiting);
  await look("calls-phone-not-serving");
  await phone.order("away");
  await page.see(".hint");
  await look("calls-phone-away");
  await phone.order("back");
  await phone.order("serve", { ok: true });
  await page.view("link", { serving: true });
  await page.gone(".hint");

  // The phone said that its Wi-Fi is off; the real report comes again with the next link.
  await page.openTab("files");
  await phone.order("send", { message: { t: "lan_net", wifi: 0, hs: 0, hs_name: HOTSPOT } });
  await phone.order("away");
  await page.see(".hint.warn", HOTSPOT);
  await look("files-phone-away");
  await phone.order("back");
  await page.view("link", { serving: true });
  await page.gone(".hint");
}

async function emptyLists({ page, phone }, look, code) {
  // Only these two: texts that the phone no longer lists are not deleted here.
  await phone.order("load", { contacts: [], calls: [] });
  for (const tab of ["calls", "contacts"]) {
    await page.openTab(tab);
    await page.see(".empty");
    await look(`${tab}-empty`);
  }
  // A list that has come stays on screen, so the one that has nothing shows the refusal.
  await phone.order("file_access", { set: { file: "no" } });
  await page.openTab("files");
  await page.click("#phopen");
  await page.click("[data-kind=file]");
  await page.see(".pempty", TEXTS[code].w_b_closed_t);
  await look("phone-closed");
  await phone.order("file_access", { set: { file: "ok" } });
  await page.click("[data-kind=photo]");
  await page.click(".back");

  const { contacts, me, calls } = phoneData();
  await phone.order("load", { contacts, me, calls });
  await page.openTab("calls");
  await page.see(".row");
}

const SCENES = [
  calls,
  contacts,
  keypad,
  messages,
  call,
  files,
  settings,
  logRelay,
  wirelessDebugging,
  notices,
  emptyLists,
];

/**
 * Visits every screen of the paired window in the language that it shows, calling `look` with the name of
 * each and the language. It ends on the calls list with the phone as it was.
 */
export async function visitWindow(stage, code, look, scenes = SCENES.map(({ name }) => name)) {
  for (const scene of SCENES.filter(({ name }) => scenes.includes(name))) {
    await scene(stage, (name) => look(name, code), code);
  }
}
