import assert from "node:assert/strict";

import { paired, story, typeCode, unpaired } from "../../e2e/support/index.mjs";
import { startPhone } from "./screens.mjs";

const MOST_TABS = 12;
const FRESH_CODE = "YAAD6ERC";

// Runs in the page. Where the language bar stands before and after the pairing page has scrolled to its end.
function langbarWhileScrolling() {
  const page = document.querySelector(".onbwrap");
  const place = () => {
    const { top, right } = document.querySelector(".langbar").getBoundingClientRect();
    return { top, end: innerWidth - right };
  };
  const before = place();
  page.scrollTop = page.scrollHeight;
  return { scrolled: page.scrollTop, before, after: place() };
}

// Runs in the page. The bottom padding of a page's content `ms` after the motions now running began.
function bottomPaddingAt(ms) {
  for (const motion of document.getAnimations()) {
    motion.currentTime = ms;
  }
  return parseFloat(getComputedStyle(document.querySelector(".wrap")).paddingBottom);
}

/**
 * Gives the bottom padding of the page's content at the start, halfway and at the end of its .3 s ease, after
 * `change`. The page's clock stands still meanwhile, so that a busy machine sees the same moments.
 */
async function easedPadding(page, change, changed) {
  const devtools = await page.raw.createCDPSession();
  await devtools.send("Animation.setPlaybackRate", { playbackRate: 0 });
  await change();
  await page.until(changed);
  const padding = [];
  for (const ms of [0, 150, 300]) {
    padding.push(await page.raw.evaluate(bottomPaddingAt, ms));
  }
  await devtools.send("Animation.setPlaybackRate", { playbackRate: 1 });
  await devtools.detach();
  return padding;
}

/** Presses Tab until the focus is on an element that matches `selector`, and gives its look. */
async function tabTo(page, selector) {
  for (let stop = 0; stop < MOST_TABS; ++stop) {
    await page.press("Tab");
    const look = await page.raw.evaluate((selector) => {
      const focused = document.activeElement;
      if (!focused?.matches(selector)) {
        return null;
      }
      const { borderTopLeftRadius, outlineStyle, outlineOffset, backgroundColor } = getComputedStyle(focused);
      return { borderTopLeftRadius, outlineStyle, outlineOffset, backgroundColor };
    }, selector);
    if (look) {
      return look;
    }
  }
  assert.fail(`Tab never reached ${selector}`);
}

story("the pairing page scrolls under its language bar", async (scope) => {
  const { page, phone } = await unpaired(scope);
  // The box that tells why makes the page taller than the window.
  const outdated = phone.code;
  await phone.order("code", { code: FRESH_CODE });
  await typeCode(page, outdated);
  await page.see(".onb .err");
  const { scrolled, before, after } = await page.raw.evaluate(langbarWhileScrolling);
  assert.ok(scrolled > 0, "the pairing page is too short to scroll");
  assert.deepEqual(before, { top: 48, end: 16 });
  assert.deepEqual(after, before, "the language bar scrolled with the page");
});

story("rows, suggestions, pushed pages, avatars and the send button look as drawn", async (scope) => {
  // With its motion, to see how it is eased.
  const { page } = await paired(scope, { phone: await startPhone(scope), motion: true });
  await page.openTab("calls");
  await page.until(() => document.querySelector(".row .avatar svg"));
  const silhouette = await page.raw.$eval(".row .avatar svg", (icon) => ({
    margin: parseFloat(getComputedStyle(icon).marginTop),
    diameter: icon.parentElement.getBoundingClientRect().width,
  }));
  assert.ok(Math.abs(silhouette.margin - silhouette.diameter / 10) < 0.01, JSON.stringify(silhouette));

  await page.click("#q");
  const row = await tabTo(page, ".row");
  assert.deepEqual(
    [row.borderTopLeftRadius, row.outlineStyle, row.outlineOffset],
    ["14px", "solid", "-2px"],
    "a row focused from the keyboard",
  );

  // The tab bar leaves a pushed page, and comes back with its list; the room kept for it eases in between.
  const changes = [
    ["pushing a page", ".row[data-key]", () => document.querySelector(".pushed .back"), [112, 40]],
    ["going back", ".back", () => !document.querySelector(".pushed"), [40, 112]],
  ];
  for (const [what, button, changed, [from, to]] of changes) {
    const [start, halfway, end] = await easedPadding(page, () => page.click(button), changed);
    assert.deepEqual([start, end], [from, to], `the room for the tab bar on ${what}`);
    const between = Math.min(from, to) < halfway && halfway < Math.max(from, to);
    assert.ok(between, `halfway through ${what}, the room was ${halfway}px`);
  }

  await page.openTab("messages");
  await page.click(".row", "Ada Lindqvist");
  await page.see("#sendbtn");
  const send = await page.raw.$eval("#sendbtn .icon", (icon) => {
    const { marginLeft, marginRight } = getComputedStyle(icon);
    return { marginLeft, marginRight };
  });
  assert.deepEqual(send, { marginLeft: "0px", marginRight: "2px" }, "the send icon's end margin");
  await page.click(".back");

  await page.click("#newmsg");
  await page.see("#sheet input");
  await page.type("Ma");
  await page.see("#sugg button");
  const suggestion = await tabTo(page, "#sugg button");
  assert.equal(suggestion.outlineStyle, "none", "a suggestion focused from the keyboard has an outline");
  assert.notEqual(suggestion.backgroundColor, "rgba(0, 0, 0, 0)", "nothing marks the focused suggestion");
});
