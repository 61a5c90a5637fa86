// The real program and the simulated phone, on private networks and with a throw-away home folder.
import { join } from "node:path";

import { BUILD, Scope } from "../e2e/support/index.mjs";
import { playByItself } from "./by_itself.mjs";
import { playWithUser, usersDesktop } from "./with_user.mjs";

const env = usersDesktop();
await Scope.run((scope) => (env ? playWithUser(scope, env) : playByItself(scope, join(BUILD, "demo"))));
