import { setTimeout as pause } from "node:timers/promises";

/** Far longer than anything takes, so that a busy machine fails no test. */
export const PATIENCE_MS = Number(process.env.QUILM_PATIENCE_MS ?? 60_000);
const POLL_MS = 25;

/** Asks `probe` until its answer is truthy, and gives that answer. */
export async function eventually(what, probe, patience = PATIENCE_MS) {
  // Made here, where the stack still leads to the caller.
  const timedOut = new Error(`waited in vain for ${what}`);
  const deadline = performance.now() + patience;
  for (;;) {
    const answer = await probe();
    if (answer) {
      return answer;
    }
    if (performance.now() > deadline) {
      throw timedOut;
    }
    await pause(POLL_MS);
  }
}

/**
 * Whether `value` has all that `pattern` has. A pattern may hold regular expressions and predicates. Only an
 * object has what an object pattern has, so that not even `{}` takes null for one.
 */
export function matches(value, pattern) {
  if (pattern instanceof RegExp) {
    return typeof value === "string" && pattern.test(value);
  }
  if (typeof pattern === "function") {
    return Boolean(pattern(value));
  }
  if (typeof pattern !== "object" || pattern === null) {
    return value === pattern;
  }
  if (typeof value !== "object" || value === null) {
    return false;
  }
  const sameLength = !Array.isArray(pattern) || value.length === pattern.length;
  return sameLength && Object.entries(pattern).every(([key, part]) => matches(value[key], part));
}
