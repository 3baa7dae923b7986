// Interface entry: the style sheet, then the load order of the document (startApp.tsx).
import "./app.css";
import { loadInterface } from "./startApp";

void loadInterface();
