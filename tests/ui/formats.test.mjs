import assert from "node:assert/strict";
import { test } from "node:test";

import { load } from "./load.mjs";

process.env.TZ = "America/New_York";

const { dayLabel, when, timeOf, fmtBytes, fmtDur, logFileName } = await load(
  "lib/time",
  "lib/units",
  "pages/event_log",
);
const local = (time) => new Date(time).getTime();

test("labels a day by the calendar, also across a change of the clocks", () => {
  // The day before had 23 hours.
  const now = local("2025-03-10T00:05");
  const cases = {
    "2025-03-10T00:00": "Today",
    "2025-03-09T23:59": "Yesterday",
    "2025-03-09T00:00": "Yesterday",
    "2025-03-04T12:00": "Tuesday",
    "2025-03-03T12:00": "March 3",
    "2025-03-11T12:00": "March 11",
    "2024-12-31T12:00": "December 31, 2024",
  };
  for (const [time, label] of Object.entries(cases)) {
    assert.equal(dayLabel(local(time), now), label, time);
  }
  assert.match(when(local("2025-03-10T00:01"), now), /^12:01\sAM$/);
  assert.equal(when(local("2025-03-09T23:59"), now), "Yesterday");
  assert.equal(when(local("2025-03-08T23:59"), now), "Mar 8");
});

test("survives a time that no calendar holds", () => {
  assert.deepEqual([timeOf(9e18), dayLabel(9e18), when(-9e18)], ["", "", ""]);
});

test("writes sizes in decimal units and lengths like a clock", () => {
  assert.deepEqual([999, 1500, 999_999, 1e6, 150e6, 1.26e9].map(fmtBytes), [
    "999 B",
    "2 KB",
    "1000 KB",
    "1.0 MB",
    "150 MB",
    "1.3 GB",
  ]);
  assert.deepEqual([0, 59_600, 65_400, 3_600_000].map(fmtDur), ["0:00", "1:00", "1:05", "1:00:00"]);
});

test("names a saved log by the time in UTC", () => {
  assert.equal(logFileName(new Date("2025-03-04T18:05:09.900Z")), "Quilm-log-2025-03-04-18-05-09");
});
