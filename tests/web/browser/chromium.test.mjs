// The page in headless Chromium, driven by puppeteer-core over the DevTools protocol.

import { describePage } from "./page-tests.mjs";
import { describePipeline } from "./pipeline-tests.mjs";
import { describeInspection } from "./inspect-tests.mjs";
import { describeViewer } from "./viewer-tests.mjs";

describePage("chromium");
describePipeline("chromium");
describeViewer("chromium");
describeInspection("chromium");
