import assert from "node:assert/strict";

import { EN, paired, Program, story } from "../../e2e/support/index.mjs";

const ADA = "+14155550100";
const MOST_STOPS = 60;

// Runs in the page. Where the focused element is drawn, its focus mark included.
function focusedPlace() {
  const element = document.activeElement;
  if (!element || element === document.body) {
    return { left: true };
  }
  if (window.tabbed.has(element)) {
    return null;
  }
  window.tabbed.add(element);
  const { x, y, width, height } = element.getBoundingClientRect();
  const margin = 5;
  return {
    tag: [element.localName, element.id && `#${element.id}`, ...element.classList].join("."),
    // Where one types, the caret marks the focus.
    field: element.matches("input:not([type=checkbox], [type=radio], [type=range]), textarea"),
    inView:
      width > 0 && height > 0 && element.contains(document.elementFromPoint(x + width / 2, y + height / 2)),
    clip: {
      x: Math.max(0, x - margin),
      y: Math.max(0, y - margin),
      width: width + 2 * margin,
      height: height + 2 * margin,
    },
  };
}

/**
 * Tabs from where the focus is, out of the page and in again, until it comes round, and gives what was
 * wrong with each stop: out of view, without a name, or with no mark of its focus.
 */
async function tabThrough(page) {
  const faults = [];
  let [stops, left] = [0, 0];
  await page.raw.evaluate(() => (window.tabbed = new WeakSet()));
  for (let stop = 0; stop < MOST_STOPS; ++stop) {
    await page.press("Tab");
    const place = await page.raw.evaluate(focusedPlace);
    if (!place || (place.left && ++left > 1)) {
      return { stops, faults };
    }
    if (place.left) {
      continue;
    }
    ++stops;
    const focused = await page.raw.evaluateHandle(() => document.activeElement);
    const { name = "" } =
      (await page.raw.accessibility.snapshot({ root: focused, interestingOnly: false })) ?? {};
    const marked = await page.raw.screenshot({ clip: place.clip, encoding: "base64" });
    await page.raw.evaluate((element) => element.blur(), focused);
    const unmarked = await page.raw.screenshot({ clip: place.clip, encoding: "base64" });
    // So that the next Tab goes on from here.
    await page.raw.evaluate((element) => element.focus({ preventScroll: true }), focused);
    if (!place.inView) {
      faults.push(`${place.tag} is out of view`);
    }
    if (!name.trim()) {
      faults.push(`${place.tag} has no name`);
    }
    if (marked === unmarked && !place.field) {
      faults.push(`${place.tag} shows no focus`);
    }
  }
  faults.push(`the focus never came round in ${MOST_STOPS} stops`);
  return { stops, faults };
}

story(
  "every control is reached by Tab, named and marked, and the window is worked by keys",
  async (scope) => {
    const { page, phone } = await paired(scope);
    const faults = [];
    const tour = async (where) => {
      const { stops, faults: found } = await tabThrough(page);
      assert(stops > 3, `only ${stops} stops on ${where}`);
      faults.push(...found.map((fault) => `${where}: ${fault}`));
    };

    for (const tab of ["calls", "contacts", "keypad", "messages", "files", "settings"]) {
      await page.openTab(tab);
      await tour(tab);
    }
    await page.openTab("messages");
    await page.click(".row", "Ada Lindqvist");
    await page.see(".thead");
    await tour("a conversation");
    await page.click("#delconv");
    await page.see("#sheet [data-ok]");
    await tour("a question");
    await page.press("Escape");
    await page.gone("#sheet");
    await page.click(".back");
    assert.deepEqual(faults, []);

    // Keys alone: a tab, a row, a text, back to the list, and a call that Escape ends.
    await page.raw.evaluate(() => document.activeElement?.blur());
    await page.press("Control", "2");
    await page.see("[data-tab=contacts][aria-selected=true]");
    await page.press("Control", "4");
    await page.see("[data-tab=messages][aria-selected=true]");
    await page.press("Control", "f");
    await page.until(() => document.activeElement?.id === "q");
    await page.press("ArrowDown");
    await page.press("ArrowDown");
    const row = await page.raw.evaluate(() => document.activeElement.textContent);
    assert.doesNotMatch(row, /Ada Lindqvist/, "the arrow did not move to the second row");
    await page.press("ArrowUp");
    await page.press("Enter");
    await page.see(".thead", "Ada Lindqvist");
    await page.until(() => document.activeElement?.id === "body");
    await page.type("On my way");
    await page.press("Enter");
    assert.equal((await phone.received("send_sms", { to: ADA })).body, "On my way");
    await page.press("Escape");
    await page.gone(".thead");
    await page.until(
      () => document.activeElement?.matches(".row") && document.activeElement.textContent.includes("Ada"),
    );

    await page.press("Control", "3");
    await page.until(() => document.activeElement?.id === "num");
    await page.type(ADA);
    await page.press("Enter");
    await phone.received("dial", { to: ADA });
    await page.see("#call", EN.end_call);
    await page.press("Escape");
    await phone.report("call_ended");
    await page.gone("#call");
  },
);

// Runs in the page.
const animations = () =>
  document
    .getAnimations()
    .map((one) => ({ name: one.animationName ?? "a transition", state: one.playState }));

story("reduced motion stops every motion, and a hidden window moves nothing", async (scope) => {
  const { desktop, page } = await paired(scope, { motion: true });
  const running = async () =>
    (await page.raw.evaluate(animations)).filter(({ state }) => state === "running");
  assert.notDeepEqual(await running(), [], "nothing moves to begin with");

  await page.raw.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
  await page.until(() => document.getAnimations().length === 0);
  // A change of tab and a pushed page have motions of their own, and a button under the pointer has one.
  await page.openTab("contacts");
  assert.deepEqual(await page.raw.evaluate(animations), []);
  await page.click(".row");
  await page.see(".profile");
  assert.deepEqual(await page.raw.evaluate(animations), []);
  await page.hover(".act");
  assert.deepEqual(await page.raw.evaluate(animations), []);
  await page.click(".back");

  await page.raw.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "no-preference" }]);
  await page.until(() => document.getAnimations().some((one) => one.playState === "running"));
  await page.click("#tbx");
  await page.until(() => document.hidden);
  await page.until(() => {
    const all = document.getAnimations();
    return all.length > 0 && all.every((one) => one.playState === "paused");
  });
  assert.equal(await new Program(scope, desktop).ended(), 0);
  await page.until(
    () => !document.hidden && document.getAnimations().some((one) => one.playState === "running"),
  );
});
