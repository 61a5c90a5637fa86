// What a process and all that it started cost, as /proc tells it.
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";

const TICKS_PER_SECOND = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));

function read(path) {
  try {
    return readFileSync(path, "utf8");
  } catch {
    // The process has just ended.
    return null;
  }
}

// The fields of /proc/PID/stat after the name, which may itself hold spaces and brackets.
function statOf(pid) {
  const stat = read(`/proc/${pid}/stat`);
  return stat?.slice(stat.lastIndexOf(")") + 2).split(" ");
}

/** The process and its descendants, the webview's own processes among them. */
export function family(root) {
  const children = new Map();
  for (const pid of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    const parent = statOf(pid)?.[1];
    children.set(parent, [...(children.get(parent) ?? []), pid]);
  }
  const found = [String(root)];
  for (let i = 0; i < found.length; ++i) {
    found.push(...(children.get(found[i]) ?? []));
  }
  return found;
}

/** The proportional set size of the whole family, in megabytes: shared pages count once across it. */
export function familyPssMb(root) {
  let kib = 0;
  for (const pid of family(root)) {
    kib += Number(/^Pss:\s+(\d+) kB$/m.exec(read(`/proc/${pid}/smaps_rollup`) ?? "")?.[1] ?? 0);
  }
  return kib / 1024;
}

/** The processor time that each of the family has used, in seconds, by process. */
export function familyCpu(root) {
  const seconds = new Map();
  for (const pid of family(root)) {
    const fields = statOf(pid);
    if (fields) {
      const [user, system] = [fields[11], fields[12]].map(Number);
      seconds.set(pid, (user + system) / TICKS_PER_SECOND);
    }
  }
  return seconds;
}

/** The share of one processor that the family used between two readings, in percent. */
export function cpuPercent(before, after, seconds) {
  let used = 0;
  for (const [pid, total] of after) {
    used += total - (before.get(pid) ?? 0);
  }
  return (100 * used) / seconds;
}
