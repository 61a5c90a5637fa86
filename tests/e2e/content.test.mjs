import assert from "node:assert/strict";
import { once } from "node:events";
import { createServer } from "node:http";

import { eventually, paired, story, unpaired } from "./support/index.mjs";

const NUMBER = "+14155550177";
const NAME = `<b id="injected">Eve</b> & "co"`;
const BODY = `<img id="injected" src=x onerror="alert(1)"></div><script>alert(2)</script> &amp;`;

// Runs in the page.
function plainPicture(colour) {
  const canvas = Object.assign(document.createElement("canvas"), { width: 96, height: 96 });
  Object.assign(canvas.getContext("2d"), { fillStyle: colour }).fillRect(0, 0, 96, 96);
  return canvas.toDataURL().split(",")[1];
}

/** The colour on the screen in the middle of an element. */
async function colourOf(page, selector) {
  const screenshot = await page.raw.screenshot({ encoding: "base64", captureBeyondViewport: false });
  const pick = async (element, screenshot) => {
    const picture = Object.assign(new Image(), { src: `data:image/png;base64,${screenshot}` });
    await picture.decode();
    const { x, y, width, height } = element.getBoundingClientRect();
    const canvas = document.createElement("canvas").getContext("2d");
    canvas.drawImage(picture, -Math.round(x + width / 2), -Math.round(y + height / 2));
    return `rgb(${canvas.getImageData(0, 0, 1, 1).data.slice(0, 3)})`;
  };
  return page.raw.$eval(selector, pick, screenshot);
}

story("what the phone sends is shown as it is: a photo, markup and a QR code", async (scope) => {
  const { page, phone } = await paired(scope);
  const seeAsText = async (selector, text) => {
    await page.see(selector, text);
    assert.equal(await page.raw.$("#injected"), null);
  };

  const green = "rgb(10,200,30)";
  const photo = await page.raw.evaluate(plainPicture, green);
  await phone.order("load", { contacts: [{ id: "1", n: NAME, p: [[NUMBER, NAME]], photo }] });
  await page.openTab("contacts");
  await seeAsText(".row", NAME);
  await eventually("the photo", async () => (await colourOf(page, ".row .avatar")) === green);
  await page.click(".row", NAME);
  await page.see("[data-msg]");
  await seeAsText("#pane", NAME);
  await page.click(".back");

  await phone.order("text", { from: NUMBER, body: BODY });
  await seeAsText(".toast", `${NAME}: ${BODY}`);
  await page.openTab("messages");
  await seeAsText(".row", BODY);
  await page.click(".row", NAME);
  await seeAsText(".thead", NAME);
  await seeAsText(".bubble", BODY);

  // A new code is drawn even when it begins like the one before.
  const byFirstRow = new Map();
  const showCode = async (serial) => {
    const text = `code ${serial}.`;
    await phone.order("send", {
      message: { t: "adb_qr", id: "1", text, qr: `WIFI:T:ADB;S:a;P:${serial};;` },
    });
    await page.see("#adbqr", text);
    return page.raw.$eval(".qrcode path", (path) => path.getAttribute("d"));
  };
  for (let serial = 100; ; ++serial) {
    const drawn = await showCode(serial);
    const { rows } = await page.view("adbqr");
    if (byFirstRow.has(rows[0])) {
      assert.notEqual(await showCode(byFirstRow.get(rows[0])), drawn);
      break;
    }
    byFirstRow.set(rows[0], serial);
  }
});

story("the page runs no inline script, loads nothing foreign and goes nowhere else", async (scope) => {
  const server = createServer((_, response) => response.end()).listen(0, "127.0.0.1");
  scope.defer(() => server.close());
  const requests = [];
  server.on("request", ({ url }) => requests.push(url));
  await once(server, "listening");
  const foreign = `http://127.0.0.1:${server.address().port}`;
  const { page, program } = await unpaired(scope);

  await page.raw.evaluate((foreign) => {
    window.refused = new Set();
    addEventListener("securitypolicyviolation", (event) => window.refused.add(event.effectiveDirective));
    document.body.append(Object.assign(document.createElement("script"), { text: "window.ran = true" }));
    document.body.insertAdjacentHTML(
      "beforeend",
      `<img src="${foreign}/picture" onerror="window.ran = true">`,
    );
    fetch(`${foreign}/data`).catch(() => {});
  }, foreign);
  const directives = ["script-src-elem", "script-src-attr", "img-src", "connect-src"];
  await page.until((directives) => directives.every((one) => window.refused.has(one)), directives);
  assert.equal(await page.raw.evaluate(() => window.ran), undefined);

  await page.raw.evaluate((foreign) => void setTimeout(() => (location.href = foreign)), foreign);
  await program.logged(/a navigation by http was refused/);
  await page.see("#code");
  assert.deepEqual(requests, []);
});
