import assert from "node:assert/strict";

import { Desktop, eventually, open, story, Tray } from "../../e2e/support/index.mjs";
import { chooseLanguage, LANGUAGES, RTL, startPhone, TEXTS, visitPairing, visitWindow } from "./screens.mjs";

const TABS = ["calls", "contacts", "keypad", "messages", "files", "settings"];
// What is read left to right in every language.
const LEFT_TO_RIGHT =
  "#titlebar, #num, .keys, .dialbar, #usematch bdi, .mini, .callbox .num, .sw, pre.log, .pdur, .lgname";
// The page and what holds its content: none of them may be wider than its box.
const CONTAINERS =
  "html, body, #app, .shell, #pane, .page, .wrap, .onbwrap, .onb, #call, .callbox, #adbqr, .qrsheet, " +
  "#sheet .card, .group, .msgs, .composer, .thead, .tabbar, .pgrid, .pbar";

const fill = (text, ...args) => text.replace(/%(\d)\$s/g, (mark, n) => args[n - 1] ?? mark);
const direction = (code) => (RTL.includes(code) ? "rtl" : "ltr");

// Runs in the page. What is wrong with the screen as it is shown now.
function faultsOnScreen(keys, code, dir, leftToRight, containers) {
  const faults = [];
  const shown = (element) =>
    element.getClientRects().length > 0 && getComputedStyle(element).visibility === "visible";
  const nameOf = (element) =>
    element.id ? `#${element.id}` : [element.localName, ...element.classList].join(".") || "the page";
  const bare = new Set(keys);

  const root = document.documentElement;
  if (root.lang !== code || root.dir !== dir) {
    faults.push(`the root has lang="${root.lang}" dir="${root.dir}"`);
  }
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (bare.has(node.nodeValue.trim()) && shown(node.parentElement)) {
      faults.push(`${nameOf(node.parentElement)} shows the key ${node.nodeValue.trim()}`);
    }
  }
  for (const element of document.querySelectorAll("[title], [aria-label], [placeholder], [alt]")) {
    for (const attribute of ["title", "aria-label", "placeholder", "alt"]) {
      if (bare.has(element.getAttribute(attribute)?.trim())) {
        faults.push(`the ${attribute} of ${nameOf(element)} is the key ${element.getAttribute(attribute)}`);
      }
    }
  }
  for (const element of document.querySelectorAll(containers)) {
    if (shown(element) && element.scrollWidth > element.clientWidth) {
      faults.push(`${nameOf(element)} is ${element.scrollWidth - element.clientWidth}px too wide`);
    }
  }
  for (const element of document.body.querySelectorAll("*")) {
    const { left, right, width } = element.getBoundingClientRect();
    if (
      width > 0 &&
      (left < -0.5 || right > innerWidth + 0.5) &&
      !element.closest(".ambient") &&
      shown(element)
    ) {
      faults.push(`${nameOf(element)} reaches ${left < 0 ? -left : right - innerWidth}px beyond the window`);
    }
  }
  // What clips its content shows all of it, or ends it with an ellipsis.
  for (const element of document.body.querySelectorAll("*")) {
    const style = getComputedStyle(element);
    const clips = style.overflowX === "hidden" || style.overflowX === "clip";
    const cut = element.scrollWidth > element.clientWidth + 1 && style.textOverflow !== "ellipsis";
    if (clips && cut && shown(element)) {
      faults.push(`${nameOf(element)} cuts ${element.scrollWidth - element.clientWidth}px off its content`);
    }
  }
  // A tab's name is short enough to be read whole.
  for (const label of document.querySelectorAll(".tabbar .lbl")) {
    if (shown(label) && label.scrollWidth > label.clientWidth + 1) {
      faults.push(`the tab name "${label.textContent}" is cut`);
    }
  }
  for (const element of document.querySelectorAll(leftToRight)) {
    if (getComputedStyle(element).direction !== "ltr") {
      faults.push(`${nameOf(element)} is not left to right`);
    }
  }
  // Read left to right, a video's duration still stands at the line start.
  for (const duration of document.querySelectorAll(".pdur")) {
    const [cell, tag] = [duration.parentElement.getBoundingClientRect(), duration.getBoundingClientRect()];
    const fromStart = dir === "rtl" ? cell.right - tag.right : tag.left - cell.left;
    if (Math.abs(fromStart - 6) > 1) {
      faults.push(`a video's duration stands ${fromStart}px from the line start`);
    }
  }
  return faults;
}

/** The page, its title bar and the tray all speak the language. */
async function expectLanguage(page, tray, code) {
  const texts = TEXTS[code];
  const status = fill(texts.status_connected, texts.sim_phone);
  const shown = await page.raw.evaluate(() => ({
    lang: document.documentElement.lang,
    dir: document.documentElement.dir,
    tabs: [...document.querySelectorAll(".tabbar .lbl")].map((label) => label.textContent.trim()),
    minimize: document.querySelector("#tbmin").title,
    status: document.querySelector(".chip span").textContent.trim(),
  }));
  assert.deepEqual(shown, {
    lang: code,
    dir: direction(code),
    tabs: TABS.map((tab) => texts[`tab_${tab}`]),
    minimize: texts.w_min,
    status,
  });

  const menu = [status, "-", texts.app_name, texts.tab_calls, texts.tab_keypad, texts.tab_messages, "-"];
  menu.push(texts.w_mute_notifs, "-", texts.w_quit);
  // The tool tip counts texts and missed calls in the language's words.
  const counts = [texts.w_tray_new_msgs, texts.w_tray_missed].map((text) =>
    text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&").replace("%1\\$s", "\\d+"),
  );
  const tooltip = new RegExp(`^Quilm — ${status}( · (${counts.join("|")}))*$`);
  let last;
  const inStep = async () => {
    const item = await tray.read();
    // A count follows some entries.
    last = {
      tooltip: item?.tooltip,
      menu: item?.menu.map(({ label, separator }) => (separator ? "-" : label.replace(/ \(\d+\)$/, ""))),
    };
    return tooltip.test(last.tooltip) && JSON.stringify(last.menu) === JSON.stringify(menu);
  };
  await eventually(`the tray in ${code}`, inStep).catch(() => {
    assert.deepEqual(last.menu, menu);
    assert.match(last.tooltip, tooltip);
  });
}

story("the language changes the window and the tray, lasts, and fits every screen in each", async (scope) => {
  const desktop = await Desktop.start(scope);
  const tray = await Tray.start(scope, desktop);
  const phone = await startPhone(scope);
  let { program, page } = await open(scope, desktop);
  const stage = { desktop, phone, page };

  const faults = [];
  const look = async (name, code) => {
    const found = await page.raw.evaluate(
      faultsOnScreen,
      Object.keys(TEXTS.en),
      code,
      direction(code),
      LEFT_TO_RIGHT,
      CONTAINERS,
    );
    faults.push(...found.map((fault) => `${code} ${name}: ${fault}`));
  };
  await visitPairing(stage, LANGUAGES, look);
  for (const code of LANGUAGES) {
    await chooseLanguage(page, code);
    await expectLanguage(page, tray, code);
    await visitWindow(stage, code, look);
  }
  assert.deepEqual(faults, []);

  await chooseLanguage(page, "ar");
  assert.equal(await program.stop(), 0);
  ({ program, page } = await open(scope, desktop));
  await expectLanguage(page, tray, "ar");

  // Every drawing sets them again, whatever else changed them.
  await page.raw.evaluate(() =>
    ["lang", "dir"].forEach((name) => document.documentElement.removeAttribute(name)),
  );
  await page.openTab("contacts");
  await page.until(() => document.documentElement.lang === "ar" && document.documentElement.dir === "rtl");
});
