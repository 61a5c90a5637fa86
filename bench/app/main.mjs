// The real program with a large phone, timed beside a bare Qt WebEngine window in the same run.
import { join } from "node:path";
import { setTimeout as pause } from "node:timers/promises";

import puppeteer from "puppeteer-core";

import {
  BUILD,
  Child,
  Desktop,
  open,
  paired,
  Phone,
  Program,
  Scope,
} from "../../tests/e2e/support/index.mjs";
import { TWO_NETWORKS } from "../../tests/e2e/support/paths.mjs";
import { cpuPercent, familyCpu, familyPssMb } from "./processes.mjs";

// Single starts spread by up to 50 ms on a shared machine: the medians of five moved the ratio by a tenth.
const START_ROUNDS = 11;
const TEXT_ROUNDS = 10;
/** Longer than the program waits between two saves, so that each text pays for one, as most do. */
const BETWEEN_TEXTS_MS = 2100;
const CONTACT_ROUNDS = 15;
/** Time for a window to finish what its start set going, before its memory is read. */
const SETTLE_MS = 3000;
const IDLE_AFTER_MS = 10_000;
const IDLE_SECONDS = 10;
const CONTACTS = 5000;
// Each matches about 300 contacts, and none that the other matches.
const SEARCHES = ["Kowalski", "Lindqvist"];
// The harness's own debugging ports count up from 9222.
let nextPort = 9900;

// Runs in the page: waits for an element of `selector` to come to hold `text`. `benchDrawn` then gives the
// wall clock when that was painted, and the time from the first `event` after now.
function watchFor(selector, text, event) {
  const holds = () => [...document.querySelectorAll(selector)].some((one) => one.textContent.includes(text));
  if (holds()) {
    throw new Error(`${selector} held "${text}" before`);
  }
  let began;
  addEventListener(event, (happened) => (began ??= happened.timeStamp), { capture: true, once: true });
  window.benchDrawn = new Promise((resolve) => {
    const observer = new MutationObserver(() => {
      if (holds()) {
        observer.disconnect();
        // A message posted from the frame is handled once the frame has been painted.
        requestAnimationFrame(() => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () =>
            resolve({ wall: Date.now(), sinceEvent: performance.now() - began });
          channel.port2.postMessage(null);
        });
      }
    });
    observer.observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
  });
}

async function timeDrawing(page, [selector, text, event = "click"], act) {
  await page.raw.evaluate(watchFor, selector, text, event);
  const acted = Date.now();
  await act();
  const { wall, sinceEvent } = await page.raw.evaluate(() => window.benchDrawn);
  return { sinceAct: wall - acted, sinceEvent };
}

// The page marks when its first full drawing has been painted; the time is read after the fact.
async function drawnAt(page) {
  const mark = await page.waitForFunction(
    () => {
      const [drawn] = performance.getEntriesByName("quilm:drawn");
      return drawn && performance.timeOrigin + drawn.startTime;
    },
    { polling: 50 },
  );
  return mark.jsonValue();
}

// Attaches to a window's page as the harness does, but without asking the page anything that would make it
// lay itself out before its time.
async function attach(scope, child, port, isPage) {
  await child.logged(/^DevTools listening/);
  const browser = await puppeteer.connect({ browserURL: `http://127.0.0.1:${port}`, defaultViewport: null });
  scope.defer(() => browser.disconnect());
  const page = async () => (await browser.pages()).find((one) => isPage(one.url()));
  return child.until("its page", page);
}

/** From the launch to the first full drawing, and the memory once settled, of each in turn. */
async function measureStarts(desktop) {
  const debugging = (port) => ({ QTWEBENGINE_REMOTE_DEBUGGING: `127.0.0.1:${port}` });
  const bare = async (scope) => {
    const port = nextPort++;
    const launched = Date.now();
    // Its own scope's, not the desktop's: a window left from an earlier round would share its libraries' pages,
    // and so lower the memory of each window read after it.
    const command = [TWO_NETWORKS, "--plain", join(BUILD, "bin/bare_window")];
    const child = new Child(scope, "bare_window", command, {
      env: {
        ...desktop.env,
        ...(process.getuid() === 0 && { QTWEBENGINE_DISABLE_SANDBOX: "1" }),
        ...debugging(port),
      },
    });
    const page = await attach(scope, child, port, () => true);
    return { child, page, start: (await drawnAt(page)) - launched };
  };
  const program = async (scope) => {
    const port = nextPort++;
    const launched = Date.now();
    const child = new Program(scope, desktop, { env: { QUILM_LOG: "info", ...debugging(port) } });
    const page = await attach(scope, child, port, (url) => url.endsWith("/index.html"));
    const start = (await drawnAt(page)) - launched;
    const linked = async () => (await window.quilmShell.invoke("view", { what: "link", arg: "" })).serving;
    await page.waitForFunction(linked, { polling: 100 });
    await page.waitForSelector("#pane .row");
    return { child, page, start };
  };
  const measure = (start) => async (scope) => {
    const { child, page, ...figures } = await start(scope);
    // The debugging connection costs memory too.
    await page.browser().disconnect();
    await pause(SETTLE_MS);
    return { ...figures, memory: familyPssMb(child.pid) };
  };
  const rounds = { bare: [], program: [] };
  for (let round = 0; round < START_ROUNDS; ++round) {
    // Taking turns, and each first in turn, so that whatever else the machine does falls on both.
    const order = round % 2 ? ["bare", "program"] : ["program", "bare"];
    for (const name of order) {
      rounds[name].push(await Scope.run(measure(name === "bare" ? bare : program)));
    }
  }
  return rounds;
}

async function measureTexts(page, phone) {
  const texts = async (where, selector) => {
    const times = [];
    for (let round = 0; round < TEXT_ROUNDS; ++round) {
      await pause(BETWEEN_TEXTS_MS);
      const body = `Round ${round} in the ${where}`;
      const send = () => phone.order("text", { from: peer, body });
      times.push((await timeDrawing(page, [selector, body], send)).sinceAct);
    }
    return times;
  };
  await page.openTab("messages");
  const [{ peer }] = await page.view("threads");
  const list = await texts("list", "#pane .row");
  await page.click("#pane .row");
  await page.see(".thead");
  const conversation = await texts("conversation", ".msg.in");
  await page.click(".back");
  return { list, conversation };
}

async function measureContacts(page) {
  const opening = [];
  for (let round = 0; round < CONTACT_ROUNDS; ++round) {
    await page.openTab("calls");
    const drawn = ["#pane[data-key=contacts] .row", ""];
    opening.push((await timeDrawing(page, drawn, () => page.click("[data-tab=contacts]"))).sinceEvent);
  }
  await page.click("#q");
  await page.type(SEARCHES.at(-1));
  await page.see("#pane .row", SEARCHES.at(-1));
  const searching = [];
  for (let round = 0; round < CONTACT_ROUNDS; ++round) {
    const query = SEARCHES[round % SEARCHES.length];
    await page.press("Control", "a");
    const drawn = ["#pane .row", query, "input"];
    searching.push((await timeDrawing(page, drawn, () => page.raw.keyboard.sendCharacter(query))).sinceEvent);
  }
  return { opening, searching };
}

/** The program's share of a processor while it is linked and its window hidden, and nobody debugs it. */
async function measureIdle(page, program, phone) {
  await page.click("#tbx");
  await page.until(() => document.hidden);
  await page.view("link", { serving: true });
  await page.raw.browser().disconnect();
  const drops = phone.reports.filter(({ ev }) => ev === "link_down").length;
  // Hiding sets off a collection of the page's garbage: idle is what comes after it.
  await pause(IDLE_AFTER_MS);
  const before = familyCpu(program.pid);
  const began = performance.now();
  await pause(IDLE_SECONDS * 1000);
  const used = cpuPercent(before, familyCpu(program.pid), (performance.now() - began) / 1000);
  if (phone.reports.filter(({ ev }) => ev === "link_down").length !== drops) {
    throw new Error("the link dropped while the program was idle");
  }
  return used;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The median, then the least and the most.
function spread(values, unit) {
  const [least, most] = [Math.min(...values), Math.max(...values)].map((value) => value.toFixed(0));
  return `${median(values).toFixed(0)} ${unit} (${least} to ${most})`;
}

function report(starts, texts, contacts, idle) {
  const of = (rounds, what) => rounds.map((round) => round[what]);
  const program = { start: of(starts.program, "start"), memory: of(starts.program, "memory") };
  const bare = { start: of(starts.bare, "start"), memory: of(starts.bare, "memory") };
  const both = ({ start, memory }) => `${spread(start, "ms")}, ${spread(memory, "MB")}`;
  console.log(
    `${START_ROUNDS} starts of each, from the launch to the first full drawing, and the memory then:`,
  );
  console.log(`  the program, with ${CONTACTS} contacts: ${both(program)}`);
  console.log(`  a bare window: ${both(bare)}`);
  console.log(`${TEXT_ROUNDS} texts from the phone, painted after`);
  console.log(
    `  ${spread(texts.conversation, "ms")} in the conversation, ${spread(texts.list, "ms")} in the list`,
  );
  console.log(`${CONTACT_ROUNDS} times the contacts page, painted after`);
  console.log(`  ${spread(contacts.opening, "ms")} to open, ${spread(contacts.searching, "ms")} to search\n`);

  const figures = {};
  const judge = (name, value, goal = "") => {
    figures[name] = value;
    console.log(`${name.padEnd(20)}${value.toFixed(2).padStart(10)}   ${goal}`);
  };
  judge("start_vs_bare", median(program.start) / median(bare.start), "at most 1.5");
  judge("memory_vs_bare", median(program.memory) / median(bare.memory), "at most 1.5");
  judge("text_to_paint_ms", median(texts.conversation), "at most 100");
  judge("text_to_list_ms", median(texts.list));
  judge("idle_cpu_percent", idle, "at most 1");
  judge("contacts_open_ms", median(contacts.opening));
  judge("contacts_search_ms", median(contacts.searching));
  judge("contacts_draw_ms", Math.max(figures.contacts_open_ms, figures.contacts_search_ms), "at most 150");
  console.log(JSON.stringify(figures));
}

await Scope.run(async (scope) => {
  const desktop = await Desktop.start(scope);
  const phone = await Phone.start(scope);
  await phone.order("load_large");
  await Scope.run(async (pairing) => {
    const { page } = await paired(pairing, { desktop, phone });
    await page.view("contacts", (contacts) => contacts.length === CONTACTS);
  });

  const starts = await measureStarts(desktop);
  const { program, page } = await open(scope, desktop, { env: { QUILM_LOG: "info" } });
  await page.view("link", { serving: true });
  await page.view("contacts", (contacts) => contacts.length === CONTACTS);
  const texts = await measureTexts(page, phone);
  const contacts = await measureContacts(page);
  const idle = await measureIdle(page, program, phone);
  report(starts, texts, contacts, idle);
});
