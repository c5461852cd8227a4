// The page in WebKit: MiniBrowser under Xvfb, driven by WebKitWebDriver over classic WebDriver.

import { describePage } from "./page-tests.mjs";
import { describePipeline } from "./pipeline-tests.mjs";
import { describeInspection } from "./inspect-tests.mjs";
import { describeViewer } from "./viewer-tests.mjs";

describePage("webkit");
describePipeline("webkit");
describeViewer("webkit");
describeInspection("webkit");
