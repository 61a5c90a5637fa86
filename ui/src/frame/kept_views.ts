// Keeps the state's copies of the views up to date.
import { api } from "../bridge/api";
import { type KeptViews, NEVER_NULL_VIEWS as NEVER_NULL, NULLABLE_VIEWS as NULLABLE } from "../bridge/views";
import { Directory } from "../lib/directory";
import { firstDrawingShown } from "../widgets/long_list";
import { refreshThread } from "./navigation";
import { render } from "./redraw";
import { closeGoneContact, S } from "./state";

type Name = keyof KeptViews;

const KEEP: { [View in Name]: (view: KeptViews[View]) => void } = {
  link: (link) => Object.assign(S, { link }, link.paired && { code: "", codeBad: null }),
  // Also while no tab is drawn: when unpaired, or while an input method composes.
  contacts: (contacts) => {
    S.contacts = new Directory(contacts);
    closeGoneContact();
  },
  calls: (calls) => (S.calls = calls),
  threads: (threads) => (S.threads = threads),
  missed: (missed) => (S.missed = missed),
  files: (files) => (S.files = files),
  browse: (browse) => (S.browse = browse),
  log: (log) => (S.lg = log),
  storage: (storage) => Object.assign(S, { storage, storageRetrying: false }),
  bluetooth: (problem) => (S.btBad = problem),
  call: (call) => Object.assign(S, { call }, !call && { callKeypad: false }),
  adbqr: (adbqr) => (S.adbqr = adbqr),
};

const changeCount = new Map<Name, number>();

export function isKeptView(name: string): name is Name {
  return Object.hasOwn(KEEP, name);
}

/** A load under way: the views that it has stored, and those that a reload made stale meanwhile. */
interface Round {
  stored: Set<Name>;
  stale: Set<Name>;
}

let underway: Round | null = null;
/** Until the first load has ended, a drawing would show empty lists that are about to fill. */
let loadedOnce = false;

/** Takes the copy of a view that an event brought. */
export function viewChanged<View extends Name>(name: View, view: KeptViews[View]): void {
  if (view !== null || NULLABLE.includes(name)) {
    changeCount.set(name, (changeCount.get(name) ?? 0) + 1);
    KEEP[name](view);
    if (loadedOnce) {
      render();
    }
  }
}

async function fetchView<View extends Name>(round: Round, name: View): Promise<void> {
  const changes = () => changeCount.get(name) ?? 0;
  // The questions asked as the document was made went before every event that the page is handed.
  let changesBefore = 0;
  const asking = () => (changesBefore = changes());
  const view = await (NULLABLE.includes(name) ? api.view(name, "", asking) : api.awaitView(name, "", asking));
  round.stored.add(name);
  // A copy that an event brought after the question was asked is at least as new as the answer.
  if (changes() === changesBefore) {
    KEEP[name](view as KeptViews[View]);
  }
}

async function fetchNativePrefs(): Promise<void> {
  S.native = (await api.nativePrefs()) ?? S.native;
}

export async function refreshNativePrefs(): Promise<void> {
  await fetchNativePrefs();
  render();
}

/** Marks when a drawing has reached the screen, so that the start can be timed from outside. */
function markDrawn(): void {
  requestAnimationFrame(() => {
    // A message posted from the frame is handled once the frame has been painted.
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      performance.mark("quilm:drawn");
      document.documentElement.classList.add("drawn");
      firstDrawingShown();
    };
    channel.port2.postMessage(null);
  });
}

/**
 * Fetches every view. What the user typed and where they are stays. Asked again while it is under way, as by
 * the reload that the runtime sends once its engine is built, it fetches again only what had already come: the
 * runtime answers nothing of a new engine before it has said so, so what is still on its way is new.
 */
export async function load(): Promise<void> {
  if (underway) {
    underway.stored.forEach((name) => underway?.stale.add(name));
    return;
  }
  const round: Round = (underway = { stored: new Set(), stale: new Set() });
  const fetch = (name: Name) => fetchView(round, name);
  const views = NEVER_NULL.map((name) => {
    const fetched = fetch(name);
    // The first drawing finds contacts by number: the index is made while the other views are on their way.
    return name === "contacts" ? fetched.then(() => S.contacts.indexNumbers()) : fetched;
  });
  // Only once the runtime is known to answer can a null be believed.
  const nullable = Promise.any(views).then(() => Promise.all(NULLABLE.map(fetch)));
  await Promise.all([...views, nullable, fetchNativePrefs()]);
  while (round.stale.size > 0) {
    const stale = [...round.stale];
    round.stale.clear();
    await Promise.all(stale.map(fetch));
  }
  underway = null;
  loadedOnce = true;
  render();
  markDrawn();
  await refreshThread();
}
