import assert from "node:assert/strict";
import { test } from "node:test";

import { load } from "./load.mjs";

const { html, sourceOf, avatar, gradOf, initialsOf, qrSvg, api } = await load(
  "lib/html",
  "widgets/avatar",
  "overlays/adb_qr",
  "bridge/api",
);

test("escapes a text wherever it stands, and only once", () => {
  const hostile = `<img src=x onerror="go('&')">`;
  const escaped = "&lt;img src=x onerror=&quot;go(&#39;&amp;&#39;)&quot;&gt;";
  const inner = html`
    <i title="${hostile}"></i>
  `;
  assert.equal(
    sourceOf(html`
      <p>${[hostile, [inner]]}</p>
    `),
    `<p>${escaped}<i title="${escaped}"></i></p>`,
  );
});

test("does not take data that is shaped like markup for markup", () => {
  assert.doesNotMatch(sourceOf(JSON.parse('{"source": "<script>"}')), /<script>/);
});

test("leaves out absent values but keeps a zero", () => {
  assert.equal(sourceOf([null, undefined, false, 0]), "0");
});

test("drops a template's indentation and keeps a value's line breaks", () => {
  // prettier-ignore
  const bubble = html`
    <div class="a"
      dir="auto">
      ${"\none\n  two"}
    </div>`;
  assert.equal(sourceOf(bubble), '<div class="a" dir="auto">\none\n  two</div>');
});

test("keeps a photo key from the phone inside its address", () => {
  const style = sourceOf(avatar({ name: "Mia", photo: 'x"),url("//elsewhere' }));
  assert.equal(style.match(/&quot;/g).length, 2);
  assert.equal(api.thumb("i:12"), "http://quilm-thumb.localhost/i-12");
});

test("takes initials from the first two words that start with a letter", () => {
  const cases = {
    "john smith jr": "JS",
    madonna: "M",
    "7 eleven": "E",
    "سارا محمدی": "س\u200Cم",
    "sara محمدی": "S",
    "𐐨x": "𐐀",
    "+1 415": "",
    "ann\tlee": "AL",
    "o'neil (bob) dylan": "OD",
  };
  for (const [name, initials] of Object.entries(cases)) {
    assert.equal(initialsOf(name), initials, name);
  }
});

test("gives a name its lasting colours and a number grey", () => {
  assert.deepEqual(["Mia", "Anna Lee", "+14155550100"].map(gradOf), [
    "#808CFF,#A07AFF",
    "#FF998C,#FF6B87",
    "#8F94A6,#5C6175",
  ]);
});

test("draws every dark module of a QR code inside a quiet border", () => {
  assert.match(sourceOf(qrSvg(["10", "01"])), /viewBox="0 0 10 10".*d="M4 4h1v1h-1zM5 5h1v1h-1z"/);
});
