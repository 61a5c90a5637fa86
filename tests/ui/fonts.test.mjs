import assert from "node:assert/strict";
import { test } from "node:test";

import { load } from "./load.mjs";

const { installedOnly } = await load("frame/fonts");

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
