// The demo with nobody watching: it works the window as a user would, and tells and pictures what it saw.
import assert from "node:assert/strict";
import { rmSync, statSync } from "node:fs";
import { join } from "node:path";

import { Desktop, EN, unpaired } from "../e2e/support/index.mjs";
import {
  ANSWER,
  CALLER,
  FILE,
  FRIEND,
  offerFile,
  ring,
  sendText,
  shownCode,
  startPhone,
  TEXT,
} from "./script.mjs";

async function pair({ page, phone, picture }) {
  await page.fill("#code", shownCode(phone));
  await picture("pairing");
  await page.press("Enter");
  await page.see(".row", CALLER.name);
  await picture("calls");
  return `Typed the code ${shownCode(phone)}, and the phone paired over the sealed link.`;
}

async function lookAtContacts({ page, picture }) {
  await page.openTab("contacts");
  await page.see(".row", FRIEND.name);
  await picture("contacts");
  return `${(await page.texts(".row")).length} contacts came from the phone.`;
}

async function receiveText({ page, phone, picture }) {
  await page.openTab("messages");
  await sendText(phone);
  await page.see(".row", TEXT);
  await picture("messages");
  return `${FRIEND.name} wrote "${TEXT}".`;
}

async function writeBack({ page, phone, picture }) {
  await page.click(".row", FRIEND.name);
  await page.fill("#body", "Wonderful. Shall I bring anything?");
  await page.press("Enter");
  const { body } = await phone.received("send_sms");
  await page.see(".msg.in", ANSWER);
  await picture("conversation");
  await page.click(".back");
  return `Sent "${body}", and the answer was "${ANSWER}".`;
}

async function takeCall({ page, phone, picture }) {
  await ring(phone);
  await page.see("#call", CALLER.name);
  await picture("ringing");
  await page.click("#accept");
  await phone.report("hearing");
  await picture("call");
  await page.click("#hang");
  await phone.report("call_ended");
  await page.gone("#call");
  return `${CALLER.name} called. Answered, and hung up once the sound had reached the phone.`;
}

async function acceptFile({ desktop, page, phone, picture }) {
  await page.openTab("files");
  await offerFile(phone);
  await page.see("#fyes");
  await picture("offer");
  await page.click("#fyes");
  await page.see(".fcard", EN.w_f_done);
  await picture("received");
  await page.click("#fok");
  const { size } = statSync(desktop.path("Downloads/Quilm", FILE.name));
  assert.equal(size, FILE.size);
  return `The phone offered ${FILE.name}. Accepted, and ${size / 1e6} MB are in Downloads.`;
}

async function browsePhotos({ page, picture }) {
  await page.click("#phopen");
  await page.see(".pcell");
  await picture("photos");
  return `Opened the phone's photos: ${(await page.view("browse")).lists.photo.n} are listed.`;
}

const SCENES = [pair, lookAtContacts, receiveText, writeBack, takeCall, acceptFile, browsePhotos];

export async function playByItself(scope, folder) {
  console.log("There is no display, so the demo plays by itself.");
  const desktop = await Desktop.start(scope);
  await desktop.startSound();
  const stage = await unpaired(scope, { desktop, phone: await startPhone(scope), pictures: true });

  rmSync(folder, { recursive: true, force: true });
  let pictures = 0;
  const picture = async (name) => {
    await stage.page.gone(".toast");
    await stage.page.picturesLoaded();
    await stage.page.screenshot(join(folder, `${String(++pictures).padStart(2, "0")}-${name}.png`));
  };
  for (const scene of SCENES) {
    console.log(`- ${await scene({ ...stage, picture })}`);
  }
  console.log(`${pictures} screenshots are in ${folder}`);
}
