import assert from "node:assert/strict";

import { story, unpaired } from "../../e2e/support/index.mjs";

// Runs in the page. How opaque each light's mask is at its centre, halfway out, at its rim and in its corner.
async function lightMasks() {
  const ambient = document.querySelector(".ambient");
  const masks = [];
  for (const part of ["::before", "::after"]) {
    const address = /url\("?([^")]+)"?\)/.exec(getComputedStyle(ambient, part).webkitMaskImage)?.[1];
    if (!address) {
      masks.push(null);
      continue;
    }
    const picture = Object.assign(new Image(), { src: address });
    await picture.decode();
    const side = picture.naturalWidth;
    const canvas = Object.assign(document.createElement("canvas"), { width: side, height: side });
    const context = canvas.getContext("2d");
    context.drawImage(picture, 0, 0);
    const alpha = (x, y) => context.getImageData(Math.floor(x), Math.floor(y), 1, 1).data[3];
    const middle = side / 2;
    masks.push({
      centre: alpha(middle, middle),
      halfway: alpha(middle + side / 4, middle),
      rim: alpha(side - 1, middle),
      corner: alpha(0, 0),
    });
  }
  return masks;
}

story("each ambient light is a soft disc that the webview draws", async (scope) => {
  const { page } = await unpaired(scope);
  const masks = await page.raw.evaluate(lightMasks);
  assert.equal(masks.length, 2);
  for (const mask of masks) {
    assert.ok(mask, "a light has no mask");
    assert.ok(mask.centre > 240, `centre ${mask.centre}`);
    assert.ok(Math.abs(mask.halfway - 128) < 12, `halfway ${mask.halfway}`);
    assert.ok(mask.rim < 12, `rim ${mask.rim}`);
    assert.equal(mask.corner, 0);
  }
});
