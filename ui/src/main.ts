import { api } from "./bridge/api";
import { onUiEvent } from "./frame/events";
import { load } from "./frame/kept_views";
import { wireKeyboard } from "./frame/keyboard";
import { trimFontStacks } from "./frame/fonts";
import { applyPreferences } from "./frame/preferences";
import { watchAttention } from "./frame/seen";
import { wireTabs } from "./frame/tab_shell";
import { wireTitlebar } from "./frame/titlebar";
import { startDrawing } from "./frame/window";
import { wireCallScreen } from "./overlays/call_screen";
import { wireLogRelay } from "./overlays/log_relay";
import { wireCalls } from "./pages/calls";
import { wireChat } from "./pages/chat";
import { wireComposer } from "./pages/composer";
import { wireContacts } from "./pages/contacts";
import { wireFileCards } from "./pages/file_cards";
import { wireFiles } from "./pages/files";
import { wireKeypad } from "./pages/keypad";
import { wireMessages } from "./pages/messages";
import { wireOnboarding } from "./pages/onboarding";
import { wirePhoneBrowser } from "./pages/phone_browser";
import { wireSettings } from "./pages/settings";
import { wireControls } from "./widgets/controls";
import { wireLanguageSelect } from "./widgets/language_select";
import { wireLongLists } from "./widgets/long_list";
import { wireNotices } from "./widgets/notices";
import { wirePages } from "./widgets/page";

trimFontStacks();
// First, so that the runtime answers while the rest is set up.
api.on(onUiEvent);
void load();

wireTitlebar();
wireTabs();
wireKeyboard();

wireControls();
wireLanguageSelect();
wireLongLists();
wireNotices();
wirePages();

wireOnboarding();
wireCalls();
wireContacts();
wireKeypad();
wireMessages();
wireChat();
wireComposer();
wireFiles();
wireFileCards();
wirePhoneBrowser();
wireSettings();

wireCallScreen();
wireLogRelay();

startDrawing();
watchAttention();
applyPreferences();
