import { test } from "node:test";

import { Scope } from "./scope.mjs";

/** A test whose `body` gets a scope. */
export function story(name, body) {
  test(name, () => Scope.run(body));
}
