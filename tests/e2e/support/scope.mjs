/** Owns what a test starts, and ends it in reverse order. */
export class Scope {
  #cleanups = [];
  #witnesses = [];

  /** A cleanup that throws fails the scope; the others still run. */
  defer(cleanup) {
    this.#cleanups.push(cleanup);
  }

  /** `describe` gives a text that helps to understand a failure. It is asked before anything is ended. */
  onFailure(describe) {
    this.#witnesses.push(describe);
  }

  /** Runs `body` with a new scope, and ends the scope however `body` ends. */
  static async run(body) {
    const scope = new Scope();
    const errors = [];
    const failWith = async (error) => {
      if (errors.push(error) === 1) {
        await scope.#testify();
      }
    };
    const result = await (async () => body(scope))().catch(failWith);
    while (scope.#cleanups.length > 0) {
      await (async () => scope.#cleanups.pop()())().catch(failWith);
    }
    if (errors.length > 0) {
      throw errors[0];
    }
    return result;
  }

  async #testify() {
    for (const describe of this.#witnesses) {
      console.error(await (async () => describe())().catch(String));
    }
  }
}
