// The page in WebKit: MiniBrowser under Xvfb, driven by WebKitWebDriver over classic WebDriver.

import { describePage } from "./page-tests.mjs";

describePage("webkit");
