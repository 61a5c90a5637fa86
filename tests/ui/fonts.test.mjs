import assert from "node:assert/strict";
import { test } from "node:test";

import { fontStacks } from "../../ui/font_stacks.mjs";
import { load } from "./load.mjs";

const { installedOnly, trimFontStacks } = await load("frame/fonts");

test("keeps of a font stack the generic families and those installed, in their order", () => {
  const stack = `"Segoe UI Variable Text", "Segoe UI", -apple-system, BlinkMacSystemFont, system-ui, Tahoma,
    'Noto Sans Arabic', Noto Color Emoji, ui-rounded, sans-serif`;
  const installed = ["Noto Color Emoji", "noto sans arabic", "DejaVu Sans"];
  assert.equal(
    installedOnly(stack, installed),
    "system-ui, 'Noto Sans Arabic', Noto Color Emoji, ui-rounded, sans-serif",
  );
  assert.equal(installedOnly(stack, ["Segoe UI"]), `"Segoe UI", system-ui, ui-rounded, sans-serif`);
  // A family is never taken for a generic one by its quotes.
  assert.equal(installedOnly(`"serif", serif`, []), "serif");
});

test("trims the style sheet's stacks, read when the pages are built, with the stacks that they name put in", () => {
  const css = `:root {
  --emojiFont: "Noto Color Emoji", sans-serif;
  --font:
    "Segoe UI", system-ui,
    var(--emojiFont);
}`;
  assert.deepEqual(fontStacks(css), {
    "--emojiFont": `"Noto Color Emoji", sans-serif`,
    "--font": `"Segoe UI", system-ui, "Noto Color Emoji", sans-serif`,
  });
  assert.throws(() => fontStacks(":root { --font: serif; }"), /--emojiFont/);

  const root = { style: new Map() };
  root.style.setProperty = root.style.set;
  globalThis.document = { documentElement: root };
  window.quilmFonts = ["Noto Color Emoji"];
  trimFontStacks();
  assert.equal(root.style.get("--emojiFont"), `"Noto Color Emoji", sans-serif`);
  assert.equal(root.style.get("--font"), `system-ui, "Noto Color Emoji", sans-serif`);
});
