BenchSection { number: 3 }
