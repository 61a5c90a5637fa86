export type Run<Item> = [first: Item, ...rest: Item[]];

/** Cuts a list into runs of neighbours that belong with the first of their run. */
export function runsOf<Item>(
  items: readonly Item[],
  belongs: (first: Item, item: Item) => boolean,
): Run<Item>[] {
  const runs: Run<Item>[] = [];
  // Not for-of: the first drawing groups the whole call log while the code is cold, where for-of is slow.
  items.forEach((item) => {
    const run = runs.at(-1);
    if (run && belongs(run[0], item)) {
      run.push(item);
    } else {
      runs.push([item]);
    }
  });
  return runs;
}
