import { readFileSync } from "node:fs";

const CLOCK_TICKS_PER_SECOND = 100;

/** The time of a line of the program's log, in milliseconds. */
export const timeOf = (line) => Date.parse(line.slice(0, line.indexOf(" ")));

/** Waits for a line of the program's log after `earlier`, and at least `apart` milliseconds later. */
export function loggedAfter(program, earlier, pattern, apart = 0) {
  const later = () =>
    program.log
      .slice(program.log.indexOf(earlier) + 1)
      .find((line) => pattern.test(line) && timeOf(line) - timeOf(earlier) >= apart);
  return program.until(`log line ${pattern} after "${earlier}"`, later);
}

/** The processor time that the process has taken so far, in seconds. */
export function processorTime(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
  const [user, system] = [fields[11], fields[12]].map(Number);
  return (user + system) / CLOCK_TICKS_PER_SECOND;
}

/** What share of one processor the program took from one line of its log to the line that `until` gives. */
export async function processorShare(program, from, until) {
  const before = processorTime(program.pid);
  const to = await until();
  return (processorTime(program.pid) - before) / ((timeOf(to) - timeOf(from)) / 1000);
}
