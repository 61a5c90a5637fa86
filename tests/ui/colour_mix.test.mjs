import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

import { mixColours } from "../../ui/colour_mix.mjs";

const ui = fileURLToPath(new URL("../../ui/", import.meta.url));

/** The value of each custom property, by the selector of its rule. */
const tokensOf = (css) =>
  Object.fromEntries(
    [...css.matchAll(/([^{}]+)\{([^{}]*)\}/g)].map(([, selector, body]) => [
      selector.trim(),
      Object.fromEntries(
        [...body.matchAll(/(--[\w-]+):\s*([^;]+)/g)].map(([, name, value]) => [name, value.trim()]),
      ),
    ]),
  );

const themes = (ok, line) => `
  :root { --ok-rgb: ${ok}; --ok: rgb(var(--ok-rgb)); --line: ${line};
    --pale: color-mix(in srgb, var(--ok) 60%, #fff); --drop: color-mix(in srgb, var(--ok) 40%, var(--line)); }
  .dark { --ok-rgb: 255, 0, 0; }
  .wide { --line: transparent; }
  .rtl { --dir: -1; }
`;

test("mixes each theme's colours from its own tokens, so that they follow a change of them", () => {
  for (const [ok, line, expected] of [
    [
      "0, 0, 0",
      "rgba(255, 255, 255, .5)",
      {
        ":root": { "--pale": "#666666", "--drop": "rgba(109, 109, 109, 0.7)" },
        ".dark": { "--pale": "#ff6666", "--drop": "rgba(255, 109, 109, 0.7)" },
        ".wide": { "--drop": "rgba(0, 0, 0, 0.4)" },
      },
    ],
    [
      "0, 0, 255",
      "#000",
      {
        ":root": { "--pale": "#6666ff", "--drop": "#000066" },
        ".dark": { "--pale": "#ff6666", "--drop": "#660000" },
        ".wide": { "--drop": "rgba(0, 0, 255, 0.4)" },
      },
    ],
  ]) {
    const tokens = tokensOf(mixColours(themes(ok, line)));
    for (const [selector, mixes] of Object.entries(expected)) {
      for (const [name, value] of Object.entries(mixes)) {
        assert.equal(tokens[selector][name], value, `${ok} ${line}: ${selector} ${name}`);
      }
    }
    assert.equal(tokens[".wide"]["--pale"], undefined, "a rule that changes nothing of a mix repeats it");
    assert.deepEqual(tokens[".rtl"], { "--dir": "-1" });
  }
  assert.throws(
    () => mixColours(":root { --x: color-mix(in srgb, var(--nowhere) 50%, #fff); }"),
    /--nowhere/,
  );
});

test("the built style sheet holds the mixed colours of both themes, and no mix for the webview to drop", async () => {
  const out = await mkdtemp(join(tmpdir(), "quilm-pages-"));
  try {
    await promisify(execFile)(process.execPath, [join(ui, "build.mjs"), out]);
    const css = await readFile(join(out, "style.css"), "utf8");
    assert.doesNotMatch(css, /color-mix/);
    const tokens = tokensOf(css);
    const dark = Object.keys(tokens).find((selector) => selector.includes("data-theme=dark"));
    // The mixes as they were once worked out by hand.
    assert.deepEqual(
      [":root", dark].map((selector) =>
        ["--okPale", "--glowPale", "--dropLine"].map((name) => tokens[selector][name]),
      ),
      [
        ["#72b39d", "#afb7ff", "rgba(81, 94, 222, .472)"],
        ["#9feed2", "#99a4ff", "rgba(108, 119, 244, .454)"],
      ],
    );
  } finally {
    await rm(out, { recursive: true, force: true });
  }
});
