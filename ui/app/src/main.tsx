import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './app/app';
import { mountPoint } from './app/mount-point';
import { chooseSource } from './app/source';
import './styles/larkspire.css';

const root = mountPoint();
const source = await chooseSource();
createRoot(root).render(
  <StrictMode>
    <App source={source} />
  </StrictMode>,
);
